// Runs one decoder the way the work thread does (an anchor block, a queue and
// an object window on the calling thread) and hands back the result with the
// decoded bitmap read out as 24-bit pixels, then releases every handle.
#pragma once

#include <string>
#include <vector>

#include "decoders/decoder.h"

struct DecodeOptions {
  BOOL fPaletteMgr = FALSE;
  BOOL fHighQuality = TRUE;
  USHORT usDisplayBitCount = 24;
  LONG lBackgroundRGB = 0x00FFFFFF;
  bool fStopWaiting = false;  // post a stop request before the decoder starts
  ULONG cxMinimum = 0;        // the least size a decoder may decode reduced to
  ULONG cyMinimum = 0;
};

struct DecodedImage {
  USHORT usStatus = 0;
  IMAGEINFO iis{};            // the record as the decoder left it (handles released since)
  bool fHadBitmap = false;
  bool fHadPalette = false;
  BITMAPINFOHEADER2 bmih{};   // the bitmap's own header
  std::vector<RGB2> colors;   // the bitmap's own colour table (1 to 8 bits)
  std::vector<BYTE> rgb;      // cx * cy * 3 bytes, top row first, red, green, blue
  std::vector<ULONG> palette; // entries of hpal, when there was one
  ULONG flPaletteOptions = 0; // the LCOL_ options hpal was created with

  // "RRGGBB" of the pel at x, y counted from the top left.
  std::string Pel(ULONG x, ULONG y) const;
};

DecodedImage DecodeFile(PFNDECODER pfn, const std::string& path, const DecodeOptions& opt = {});

// Reads a binary PPM (P6, maxval 255) into cx, cy and top-first RGB bytes.
bool ReadPPM(const std::string& path, ULONG* pcx, ULONG* pcy, std::vector<BYTE>* prgb);

// "" when the decoded bitmap is cx by cy and its pels equal want (top row
// first, red, green, blue) in the rows before cyCheck; otherwise the size it
// has, or how many pels differ and the first of them.
std::string ComparePixels(const DecodedImage& img, ULONG cx, ULONG cy, const std::vector<BYTE>& want,
                          ULONG cyCheck = ~0u);
// The same against the pixels of a binary PPM file.
std::string CompareWithPPM(const DecodedImage& img, const std::string& ppm, ULONG cyCheck = ~0u);
