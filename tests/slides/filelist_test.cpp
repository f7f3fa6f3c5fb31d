// List files, directory scans, the extension rule and the current path.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/file_list.h"
#include "slides/filelist.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own temporary directory and an allocated, empty name list. Tests that scan
// more than once free and reallocate list_ themselves, and TearDown frees whichever list is
// current at the end.
class FileListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/pmvx-list-XXXXXX";
    root_ = mkdtemp(tmpl);
    ASSERT_TRUE(AllocFileList(&list_));
  }
  void TearDown() override {
    FreeFileList(&list_);
    fs::remove_all(root_);
  }
  // Creates missing parent folders too and writes one byte, so the file exists but holds no real
  // image data.
  fs::path touch(const std::string& name) {
    fs::path p = root_ / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
    return p;
  }
  fs::path write(const std::string& name, const std::string& text) {
    fs::path p = root_ / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  // Copies entries up to the first null slot. The bound matters as well: after a LISTFILE_TOO_MANY
  // result all slots can be in use, with no null to stop at.
  std::vector<std::string> names() const {
    std::vector<std::string> v;
    for (int i = 0; i < FILELIST_SLOTS && list_[i]; ++i) v.push_back(list_[i]);
    return v;
  }

  fs::path root_;
  char** list_ = nullptr;
};

// Each row gives a file name, an extension list and the expected answer. The rows cover letter
// case, the separators accepted between list entries, names without an extension and dots that
// belong to a folder.
TEST(CheckFileExtension, Table) {
  struct Case {
    const char* name;
    const char* list;
    BOOL expect;
  } cases[] = {
      {"a.gif", "GIF", TRUE},
      {"A.GIF", "gif", TRUE},
      {"photo.TIFF", "TIF", TRUE},  // only three characters count
      {"photo.jpeg", "JPG", TRUE},  // a long spelling counts as its short form
      {"photo.JPEG", "jpeg", TRUE},
      {"photo.jpe", "JPG", FALSE},
      {"photo.jpeg", "JPE", FALSE},
      {"photo.jpgs", "JPG", TRUE},  // as before: three characters count
      {"photo.jpeg", SUPPORTED_IMAGE_EXTENSIONS, TRUE},
      {"noext", "GIF", FALSE},
      {"a.", "GIF", FALSE},
      {"a.bmp", "gif,bmp", TRUE},
      {"a.pcx", " \tgif;;jpg+pcx&", TRUE},
      {"a.pc", "PCX", FALSE},
      {"a.x", "", FALSE},
      {"/pics/x.gif/readme", "GIF", FALSE},  // the folder's dot does not count
      {"/pics/dir.d/a.jpg", SUPPORTED_IMAGE_EXTENSIONS, TRUE},
      {"a.bga", SUPPORTED_IMAGE_EXTENSIONS, FALSE},
      {"a.vx1", "VX1", TRUE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckFileExtension(c.name, c.list), c.expect) << c.name << " against \"" << c.list << "\"";
}

TEST_F(FileListTest, DirectoryKeepsImagesAndSkipsSubdirectoriesAndHiddenFiles) {
  for (int i = 0; i < 10; ++i) touch("pic" + std::to_string(i) + ".gif");
  touch("NOTES.TXT");
  touch(".hidden.gif");
  fs::create_directories(root_ / "sub.gif");
  EXPECT_EQ(ReadListFile(root_.c_str(), "*.VX1", FALSE, list_), LISTFILE_OK);
  auto v = names();
  // Thirteen entries were made; the text file, the dot file and the directory drop out, although
  // the last two end in .gif.
  ASSERT_EQ(v.size(), 10u);
  for (const auto& s : v) {
    // Calling rfind with position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(s.rfind(root_.string() + "/pic", 0), 0u) << s;
    EXPECT_EQ(s.find("//"), std::string::npos) << s;
  }

  // A new list keeps the names of the first scan out of the second count.
  FreeFileList(&list_);
  ASSERT_TRUE(AllocFileList(&list_));
  // The trailing slash must not produce a doubled separator. With all files asked for, NOTES.TXT
  // joins the ten images to make 11, while the hidden file and the directory still stay out.
  EXPECT_EQ(ReadListFile((root_.string() + "/").c_str(), "*.VX1", TRUE, list_), LISTFILE_OK);
  v = names();
  EXPECT_EQ(v.size(), 11u);
  EXPECT_NE(std::find(v.begin(), v.end(), (root_ / "NOTES.TXT").string()), v.end());
}

// The names are created out of order but compared with an alphabetical vector, so this also pins
// the order in which the folder's files are listed.
TEST_F(FileListTest, FolderTakesLongImageExtensionsBesideShortNames) {
  for (const char* psz : {"photo.jpeg", "scan.tiff", "shot.png", "a.gif", "notes.text", "b.jpegs"}) touch(psz);
  EXPECT_EQ(ReadListFile(root_.c_str(), "*.VX1", FALSE, list_), LISTFILE_OK);
  std::vector<std::string> want;
  for (const char* psz : {"a.gif", "photo.jpeg", "scan.tiff", "shot.png"}) want.push_back((root_ / psz).string());
  EXPECT_EQ(names(), want);
  // All files: "*.???" names as before, and the long image spellings.
  FreeFileList(&list_);
  ASSERT_TRUE(AllocFileList(&list_));
  // The expected names stay the same: notes.text and b.jpegs have more than three characters after
  // the dot and are not image spellings.
  EXPECT_EQ(ReadListFile(root_.c_str(), "*.VX1", TRUE, list_), LISTFILE_OK);
  EXPECT_EQ(names(), want);
}

TEST_F(FileListTest, ScanDirectoryPrefixes) {
  touch("a.gif");
  // Starts at a wrong value so that the check for 1 proves the scan stored its count.
  USHORT c = 99;
  // With TRUE the names carry the directory in front, and with FALSE, as in the second scan, they
  // are bare. The given slash is not doubled.
  EXPECT_TRUE(ScanDirectory((root_.string() + "/").c_str(), "*.???", FILE_NORMAL, TRUE, list_, &c));
  ASSERT_EQ(c, 1);
  EXPECT_STREQ(list_[0], (root_ / "a.gif").c_str());
  FreeFileList(&list_);
  ASSERT_TRUE(AllocFileList(&list_));
  EXPECT_TRUE(ScanDirectory(root_.c_str(), "*.???", FILE_NORMAL, FALSE, list_, &c));
  EXPECT_STREQ(list_[0], "a.gif");
  // Nothing matching is a normal end.
  FreeFileList(&list_);
  ASSERT_TRUE(AllocFileList(&list_));
  EXPECT_TRUE(ScanDirectory(root_.c_str(), "*.PCX", FILE_NORMAL, TRUE, list_, &c));
  // The count was 1 after an earlier scan, so 0 shows that it is written even when nothing
  // matches.
  EXPECT_EQ(c, 0);
  EXPECT_EQ(list_[0], nullptr);
}

// The root directory already ends in its separator, so joining it to a name must give a single
// leading slash, as in /tmp.
TEST(ScanDirectoryRoot, NoDoubledSeparator) {
  char** list = nullptr;
  ASSERT_TRUE(AllocFileList(&list));
  USHORT c = 0;
  EXPECT_TRUE(ScanDirectory("/", "*", FILE_DIRECTORY, TRUE, list, &c));
  for (USHORT i = 0; i < c; ++i) {
    EXPECT_EQ(list[i][0], '/');
    EXPECT_NE(list[i][1], '/') << list[i];
  }
  FreeFileList(&list);
}

TEST_F(FileListTest, DirectoryOfTooManyFilesFails) {
  // Exactly FILELIST_SLOTS images are already one too many; the largest directory accepted holds
  // one fewer, as the second half shows after removing f0.bmp.
  for (int i = 0; i < FILELIST_SLOTS; ++i) touch("f" + std::to_string(i) + ".bmp");
  EXPECT_EQ(ReadListFile(root_.c_str(), "*.VX1", FALSE, list_), LISTFILE_TOO_MANY);
  EXPECT_EQ(names().size(), (size_t)FILELIST_SLOTS);  // left for the caller to free
  FreeFileList(&list_);
  ASSERT_TRUE(AllocFileList(&list_));
  fs::remove(root_ / "f0.bmp");
  EXPECT_EQ(ReadListFile(root_.c_str(), "*.VX1", FALSE, list_), LISTFILE_OK);
  EXPECT_EQ(names().size(), (size_t)FILELIST_SLOTS - 1);
}

TEST_F(FileListTest, ListFileLines) {
  // Four lines: a plain image path, an empty line, a drive path after other text, and a name that
  // is no image. Without switch A two names remain; with it all four lines yield an entry, the
  // empty one included, and the third still loses its leading "notes: ".
  const std::string text = "/pics/A.GIF\n\nnotes: D:\\B.PCX\nX.TXT\n";
  struct Case {
    const char* what;
    std::string text;
    BOOL fAll;
    std::vector<std::string> expect;
  } cases[] = {
      {"without switch A", text, FALSE, {"/pics/A.GIF", "D:\\B.PCX"}},
      {"with switch A", text, TRUE, {"/pics/A.GIF", "", "D:\\B.PCX", "X.TXT"}},
      {"CR LF", "/pics/A.GIF\r\n\r\nnotes: D:\\B.PCX\r\nX.TXT\r\n", TRUE, {"/pics/A.GIF", "", "D:\\B.PCX", "X.TXT"}},
      {"no final line feed", "a.gif\nb.jpg", FALSE, {"a.gif", "b.jpg"}},
      {"colon in a Linux name", "/pics/a:b.gif\nsee C:/x.gif\n/mnt/c:/y.gif\n", FALSE,
       {"/pics/a:b.gif", "C:/x.gif", "/mnt/c:/y.gif"}},
      {"drive form after text", "look at c:\\pics\\x.jpg\n:\\a.gif\n", TRUE, {"c:\\pics\\x.jpg", ":\\a.gif"}},
      {"long names whole", std::string(4000, 'a') + ".gif\n", FALSE, {std::string(4000, 'a') + ".gif"}},
      {"a line longer than any path drops out", "a.gif\n" + std::string(5000, 'a') + ".gif\nb.gif\n", TRUE,
       {"a.gif", "b.gif"}},
      {"empty last line kept", "a.gif\n\n", TRUE, {"a.gif", ""}},
  };
  for (const Case& c : cases) {
    fs::path p = write("list.lst", c.text);
    FreeFileList(&list_);
    ASSERT_TRUE(AllocFileList(&list_));
    EXPECT_EQ(ReadListFile(p.c_str(), "*.VX1", c.fAll, list_), LISTFILE_OK) << c.what;
    // Comparing whole vectors checks the count, the order and the exact text of the entries
    // together.
    EXPECT_EQ(names(), c.expect) << c.what;
  }
}

TEST_F(FileListTest, ResultCodes) {
  fs::path image = touch("ONE.JPG");
  // The lower-case name has to match the "*.VX1" pattern and be reported as a group file, leaving
  // the list empty.
  fs::path group = touch("G.vx1");
  // No line names a supported image, so the normal reading finds nothing; with all names taken,
  // the three lines, one of them empty, become three entries.
  fs::path empty = write("none.lst", "a.txt\n\nb.bga\n");
  fs::path locked = write("locked.lst", "a.gif\n");
  fs::permissions(locked, fs::perms::none);
  // A FIFO that nobody writes to, as a list and with an image's name: refused
  // at once, never waited on.
  fs::path fifo = root_ / "fifo.lst";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Root can open a file regardless of its permission bits, so the expected result for locked.lst
  // depends on who runs the test.
  bool fRoot = geteuid() == 0;
  struct Case {
    std::string path;
    BOOL fAll;
    USHORT expect;
    size_t cNames;
  } cases[] = {
      {image.string(), FALSE, LISTFILE_OK, 1},
      {image.string(), TRUE, LISTFILE_OK, 1},
      {group.string(), FALSE, LISTFILE_GROUP_FILE, 0},
      {(root_ / "missing.lst").string(), FALSE, LISTFILE_NOT_FOUND, 0},
      {empty.string(), FALSE, LISTFILE_NO_NAMES, 0},
      {empty.string(), TRUE, LISTFILE_OK, 3},
      {locked.string(), FALSE, fRoot ? (USHORT)LISTFILE_OK : (USHORT)LISTFILE_OPEN_ERROR, fRoot ? 1u : 0u},
      {"/dev/zero", TRUE, LISTFILE_OPEN_ERROR, 0},  // a device is no list
      {fifo.string(), FALSE, LISTFILE_OPEN_ERROR, 0},
  };
  for (const Case& c : cases) {
    FreeFileList(&list_);
    ASSERT_TRUE(AllocFileList(&list_));
    EXPECT_EQ(ReadListFile(c.path.c_str(), "*.VX1", c.fAll, list_), c.expect) << c.path;
    EXPECT_EQ(names().size(), c.cNames) << c.path;
  }
}

// A list longer than the list's slots: names of other types make room for
// images; more images than slots refuse the list.
TEST_F(FileListTest, ListLongerThanTheSlots) {
  // The 1500 notes come first, so the images are reached only after more names than the list can
  // hold. Without switch A the 20 images must survive in file order; with it the same file is
  // refused.
  std::string text;
  for (int i = 0; i < 1500; ++i) text += "note" + std::to_string(i) + ".txt\n";
  for (int i = 0; i < 20; ++i) text += "pic" + std::to_string(i) + ".gif\n";
  fs::path p = write("long.lst", text);
  EXPECT_EQ(ReadListFile(p.c_str(), "*.VX1", FALSE, list_), LISTFILE_OK);
  auto v = names();
  ASSERT_EQ(v.size(), 20u);
  EXPECT_EQ(v.front(), "pic0.gif");
  EXPECT_EQ(v.back(), "pic19.gif");

  FreeFileList(&list_);
  ASSERT_TRUE(AllocFileList(&list_));
  EXPECT_EQ(ReadListFile(p.c_str(), "*.VX1", TRUE, list_), LISTFILE_TOO_MANY);
  EXPECT_EQ(names().size(), (size_t)FILELIST_SLOTS);

  text.clear();
  // One image more than there are slots, so dropping other names cannot make room.
  for (int i = 0; i < FILELIST_SLOTS + 1; ++i) text += "p" + std::to_string(i) + ".bmp\n";
  p = write("many.lst", text);
  FreeFileList(&list_);
  ASSERT_TRUE(AllocFileList(&list_));
  EXPECT_EQ(ReadListFile(p.c_str(), "*.VX1", FALSE, list_), LISTFILE_TOO_MANY);
}

TEST_F(FileListTest, CurrentPath) {
  // The working directory belongs to the whole process, so it is saved here and restored at the
  // end for the tests that follow.
  fs::path old = fs::current_path();
  char sz[CCHMAXPATHNAME];
  fs::current_path(root_);
  EXPECT_TRUE(QueryCurrentPath(sz, sizeof sz));
  // The expected side is made canonical because the system reports the working directory with
  // symbolic links resolved.
  EXPECT_EQ(fs::path(sz), fs::canonical(root_));
  // Four bytes cannot hold a path below /tmp; the call must fail and leave an empty string, not a
  // cut-off path.
  char szSmall[4];
  EXPECT_FALSE(QueryCurrentPath(szSmall, sizeof szSmall));
  EXPECT_STREQ(szSmall, "");
  fs::current_path("/");
  EXPECT_TRUE(QueryCurrentPath(sz, sizeof sz));
  EXPECT_STREQ(sz, "/");
  fs::current_path(old);
}

}  // namespace
