// The statuses of every decoder, made from the rows of each format's
// messages file (decoders/NAME/messages.def, NAME the format's name of
// decoders/formats.def in lower case).  Each row's status is numbered by its
// row in the enum decoder_statuses::NAME_STATUS and is given to the decoders
// as a USHORT constant of the same name, as they return it; the last row is
// the format's stop status.  decoder_statuses::MessageId(status) is the id
// of the status's message in the string table (NAME_MSG_BASE + status),
// which is how core/strings.def numbers the decoders' messages.
//
// decoders/messages.inc, which the build makes from decoders/formats.def at
// configure time (cmake/decoder_messages.cmake), brackets each format's
// messages file between DECODER_MESSAGES_BEGIN(NAME) and
// DECODER_MESSAGES_END(NAME), in the order of the formats' first message ids.
#pragma once

#include "decoders/decoder.h"

namespace decoder_statuses {

#define DECODER_MESSAGES_BEGIN(name) enum name##_STATUS : USHORT {
#define DECODER_MESSAGE(status, text) status,
#define DECODER_MESSAGES_END(name)                                                              \
  name##_STATUS_COUNT                                                                           \
  }                                                                                             \
  ;                                                                                             \
  static_assert(name##_STATUS_COUNT == name##_STOP_STATUS + 1,                                  \
                "the last row of the " #name " messages must be the stop status of its format"); \
  constexpr ULONG MessageId(name##_STATUS status) { return name##_MSG_BASE + (ULONG)status; }
#include "decoders/messages.inc"
#undef DECODER_MESSAGES_BEGIN
#undef DECODER_MESSAGE
#undef DECODER_MESSAGES_END

}  // namespace decoder_statuses

#define DECODER_MESSAGES_BEGIN(name)
#define DECODER_MESSAGE(status, text) inline constexpr USHORT status = decoder_statuses::status;
#define DECODER_MESSAGES_END(name)
#include "decoders/messages.inc"
#undef DECODER_MESSAGES_BEGIN
#undef DECODER_MESSAGE
#undef DECODER_MESSAGES_END
