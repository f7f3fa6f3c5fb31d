// Decoding ahead: while the work thread hands the files of a build to the
// main window one after the other, a few threads of their own decode the next
// files.  Each decoder thread has a queue and an object window, so a decoder
// polls for a stop exactly as it does on the work thread: the stop is a
// message posted into that thread's queue.  At most as many images are held
// as there are threads; files are taken in list order and none is begun
// after a stop.
#pragma once

#include "core/messages.h"
#include "decoders/decoder.h"
#include "decoders/table.h"

typedef struct _DECODEPOOL DECODEPOOL, *PDECODEPOOL;

// Starts cThreads decoder threads over the files of ppszFiles (FILELIST_SLOTS
// slots, ending at the first empty one), each result an IMAGEINFO made from
// piisTemplate.  hwndWork is the work thread's object window, whose queue is
// watched for a stop.  NULL when the threads cannot be had or there are
// fewer than two to use (the caller then decodes on its own thread).
PDECODEPOOL StartDecodePool(HWND hwndWork, char** ppszFiles, const IMAGEINFO* piisTemplate, ULONG cThreads);
// Waits until file iFile is decoded and returns its result; the file stays
// the caller's until ReleaseDecodedFile.  While it waits the work thread's
// queue is watched: a stop, or any other request, is posted on to every
// running decoder, and *pfStopped says so.  pde receives the file's decoder
// (NULL for a file of no known type).
PIMAGEINFO WaitDecodedFile(PDECODEPOOL pool, ULONG iFile, PDECODERENTRY* ppde, BOOL* pfStopped);
// Releases the image of file iFile and lets a thread begin the next file.
void ReleaseDecodedFile(PDECODEPOOL pool, ULONG iFile);
// Stops what still runs, releases every image still held and ends the threads.
void EndDecodePool(PDECODEPOOL pool);
