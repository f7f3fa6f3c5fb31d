// Which decoder the work thread picks for a file name.
#include <gtest/gtest.h>

#include "decoders/table.h"

namespace {

TEST(DecoderTable, TheFileNamesExtensionPicksTheRow) {
  struct Case {
    const char* pszFile;
    const char* pszFormat;  // nullptr: no decoder
  } const aCases[] = {
      {"/p/a.bmp", "BMP"},   {"/p/a.BGA", "BMP"},     {"/p/a.Ptr", "BMP"}, {"/p/a.gif", "GIF"},
      {"/p/a.pcc", "PCX"},   {"/p/a.tif", "TIFF"},    {"/p/a.jpg", "JPEG"},
      {"/p/a.jpeg", "JPEG"},   {"/p/a.TIFF", "TIFF"},  // the usual long spellings
      {"/p/a.jpe", nullptr},   {"/p/a.jpegx", nullptr},  // no long spelling, and "JPE"
      {"/p/a.bg", nullptr},    // a part of an extension of the row is not one
      {"/p.bmp/a", nullptr},   // the folder's extension is not the file's
      {"/p/a", nullptr},       {"/p/a.", nullptr},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pszFile);
    const DECODERENTRY* pde = FindDecoderEntry(c.pszFile);
    if (!c.pszFormat) {
      EXPECT_EQ(pde, nullptr);
      continue;
    }
    ASSERT_NE(pde, nullptr);
    EXPECT_STREQ(pde->pszName, c.pszFormat);
    EXPECT_EQ(pde->usSuccess, 0);
  }
}

}  // namespace
