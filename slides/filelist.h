// Building a file list from what the user names: a list file of paths, a
// directory, or one image file; the directory search behind it; the
// extension test that decides which names are images; and the current
// directory.  The list itself (FILELIST_SLOTS slots, AllocFileList,
// FreeFileList) is the decoder contract's, in decoders/decoder.h.
#pragma once

#include "core/file_list.h"
#include "core/string_ids.h"
#include "decoders/decoder.h"
#include "pmvx/dos.h"

// The image extensions a list keeps, in the separators' notation of
// CheckFileExtension: the last column of decoders/formats.def.  BGA and VGA,
// which the BMP decoder also reads, are not among them.
#define DECODER_FORMAT(name, entry, base, stop, read, listed) " " listed
inline constexpr char szListedImageExtensions[] = ""
#include "decoders/formats.def"
    ;
#undef DECODER_FORMAT
#define SUPPORTED_IMAGE_EXTENSIONS (szListedImageExtensions + 1)

// The directory search pattern of a folder's list: the names it matches,
// and the long spellings of image extensions ("photo.jpeg", "scan.tiff"),
// which ScanImageFolder takes as well.
#define DIRECTORY_SEARCH_PATTERN "*.???"

// Result codes of ReadListFile; the caller shows message
// IDS_LISTFILE_OK + code.
#define LISTFILE_OK 0
#define LISTFILE_OPEN_ERROR 1      // a file of no image type that cannot be opened as text
#define LISTFILE_NO_NAMES 2        // no name remained in the list
#define LISTFILE_NOT_FOUND 3       // the path's information cannot be queried
#define LISTFILE_DIRECTORY_ERROR 4 // the directory search failed
#define LISTFILE_NO_MEMORY 5       // no memory for a name
#define LISTFILE_GROUP_FILE 6      // the path has the slide group extension
#define LISTFILE_NONE_IN_CURDIR 7  // shown for code 2 by New from current directory
#define LISTFILE_TOO_MANY 8        // more names than the list's FILELIST_SLOTS slots

// The characters that separate the words of an extension list.
#define EXTENSION_SEPARATORS " \t,;.+&"

// TRUE when the file name (the part after the last "/") has an extension,
// the up to three characters after its last ".", and that extension equals
// one of the words of pszExtensions (separated by EXTENSION_SEPARATORS),
// compared without regard to case.  A name whose whole extension is a long
// spelling of an image extension ("photo.jpeg") counts as its short form
// ("JPG") and as its whole extension ("JPEG").
BOOL CheckFileExtension(PCSZ pszFileName, PCSZ pszExtensions);

// Fills ppszFiles from slot 0 with the entries of a directory search for
// pszPattern with the attributes flAttribute (FILE_NORMAL: normal files
// only).  pszDirectory NULL searches the current directory.  With
// fFullPaths each name is the directory, one "/" and the found name;
// otherwise the found name alone.  *pcFiles receives the number of names.
// TRUE when the search ended normally (also when nothing matched); FALSE
// when memory ran out or the list became full (FILELIST_SLOTS names).  The
// names already put in stay there for the caller to free.
BOOL ScanDirectory(PCSZ pszDirectory, PCSZ pszPattern, ULONG flAttribute, BOOL fFullPaths, char** ppszFiles,
                   PUSHORT pcFiles);

// ScanDirectory of a folder's list: the normal files that
// DIRECTORY_SEARCH_PATTERN matches and those whose whole extension is a long
// spelling of an image extension (QueryLongExtension), in the order of the
// search.
BOOL ScanImageFolder(PCSZ pszDirectory, BOOL fFullPaths, char** ppszFiles, PUSHORT pcFiles);

// Fills the empty list ppszFiles from the path the user named: a directory
// (its image files), an image file (itself), or a list file (one path per
// line).  pszGroupPattern is the slide group file pattern ("*.VX1"); only
// its extension counts.  Unless fAllFiles is set, names of no supported
// image type are dropped.  Returns one of the LISTFILE_ codes; on failure
// the names already put in stay for the caller to free.
USHORT ReadListFile(PCSZ pszPath, PCSZ pszGroupPattern, BOOL fAllFiles, char** ppszFiles);

// Writes the current directory as an absolute path ("/" for the root) into
// pszPath of cbPath bytes (CCHMAXPATHNAME holds every path).  FALSE, with
// an empty text, when it cannot be had or does not fit.
BOOL QueryCurrentPath(PSZ pszPath, ULONG cbPath);
