/*
 * Tests the file helpers on relative paths such as data/a.txt, which are checked both through the
 * TempWorkDir helper and directly through Qt, so both must resolve to the same working folder. The
 * write tests check that a rewrite replaces the whole file and that a failed write leaves the old
 * file and folder as they were. They also check that no temporary file is left beside the target.
 * The read, remove and name tests check how empty, missing and folder inputs are reported.
 */
#include "platform/file_util.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "support/temp_work_dir.h"
#include "support/tmpfs_mount.h"

namespace {

// Files left in a folder besides the expected ones would be stray temporary files.
QStringList FilesIn(const QString& folder) {
  // Hidden is included so that dot-prefixed temporary files are listed too; folders are not
  // listed, so a folder holding only subfolders gives an empty list.
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// The second content is shorter than the first, so a leftover tail such as "short first content"
// would show if the file were overwritten in place instead of replaced.
TEST(WriteFileAtomically, CreatesAndReplacesWholeFile) {
  TempWorkDir work;
  ASSERT_TRUE(WriteFileAtomically("data/a.txt", "a long first content"));
  ASSERT_TRUE(WriteFileAtomically("data/a.txt", "short"));
  EXPECT_EQ(work.ReadFile("data/a.txt"), "short");
  EXPECT_EQ(FilesIn("data"), QStringList{"a.txt"});
}

TEST(WriteFileAtomically, WritesEmptyAndBinaryContent) {
  TempWorkDir work;
  // The length is given because the literal holds NUL bytes, and a plain C string would end at the
  // first one.
  const QByteArray binary("\0\xff\r\n\0", 5);
  ASSERT_TRUE(WriteFileAtomically("data/bin", binary));
  EXPECT_EQ(work.ReadFile("data/bin"), binary);
  // Writing empty content keeps the file with size 0 rather than removing it.
  ASSERT_TRUE(WriteFileAtomically("data/bin", QByteArray()));
  EXPECT_TRUE(QFileInfo::exists("data/bin"));
  EXPECT_EQ(QFileInfo("data/bin").size(), 0);
}

TEST(WriteFileAtomically, FailsWithoutHarmWhenTargetIsAFolder) {
  TempWorkDir work;
  work.WriteFile("data/target/inside.txt", "kept");
  EXPECT_FALSE(WriteFileAtomically("data/target", "new"));
  EXPECT_TRUE(QFileInfo("data/target").isDir());
  EXPECT_EQ(work.ReadFile("data/target/inside.txt"), "kept");
  // data holds only the target folder, so any listed file here would be a stray temporary file.
  EXPECT_TRUE(FilesIn("data").isEmpty());
}

TEST(WriteFileAtomically, FailsWhenFolderIsMissingOrAFile) {
  TempWorkDir work;
  work.WriteFile("data/plain", "x");
  // Covers a parent folder that does not exist and a parent path that is a regular file; neither
  // may create anything, and the file must keep its content.
  EXPECT_FALSE(WriteFileAtomically("missing/a.txt", "new"));
  EXPECT_FALSE(WriteFileAtomically("data/plain/a.txt", "new"));
  EXPECT_EQ(work.ReadFile("data/plain"), "x");
}

TEST(WriteFileAtomically, KeepsOldFileWhenFolderIsNotWritable) {
  TempWorkDir work;
  ReadOnlyFolder folder("data/locked");
  // The file is written before the folder is locked, since nothing can be created in it
  // afterwards.
  work.WriteFile("data/locked/a.txt", "good");
  ASSERT_TRUE(folder.MakeReadOnly()) << "neither a read-only mount nor folder modes work here";
  EXPECT_FALSE(WriteFileAtomically("data/locked/a.txt", "new"));
  EXPECT_EQ(work.ReadFile("data/locked/a.txt"), "good");
  EXPECT_EQ(FilesIn("data/locked"), QStringList{"a.txt"});
}

// An empty file gives an empty array, which is distinct from std::nullopt, returned for a missing
// path and for a folder.
TEST(ReadWholeFile, ReadsBytesOrNothing) {
  TempWorkDir work;
  const QByteArray bytes("x\0y", 3);
  work.WriteFile("data/f", bytes);
  work.WriteFile("data/empty", "");
  EXPECT_EQ(ReadWholeFile("data/f"), bytes);
  EXPECT_EQ(ReadWholeFile("data/empty"), QByteArray());
  EXPECT_EQ(ReadWholeFile("data/missing"), std::nullopt);
  EXPECT_EQ(ReadWholeFile("data"), std::nullopt);
}

TEST(RemoveFileIfPresent, RemovesFilesAndAcceptsMissingOnes) {
  TempWorkDir work;
  work.WriteFile("data/resized1.jpg", "jpeg");
  EXPECT_TRUE(RemoveFileIfPresent("data/resized1.jpg"));
  EXPECT_FALSE(QFileInfo::exists("data/resized1.jpg"));
  // Removing an already missing file still counts as success; a folder is refused and left in
  // place.
  EXPECT_TRUE(RemoveFileIfPresent("data/resized1.jpg"));
  EXPECT_FALSE(RemoveFileIfPresent("data"));
  EXPECT_TRUE(QFileInfo("data").isDir());
}

}  // namespace

TEST(PlainName, OnlyNamesThatStayInTheirFolderAreAccepted) {
  const struct {
    const char* name;
    bool plain;
  } cases[] = {
      {"empty", true},    {"Duzazuv 1.3", true}, {"a..b", true}, {"", false},      {"..", false},
      {".hidden", false}, {"../x", false},       {"a/b", false}, {"a\\b", false},  {"C:x", false},
      {"/etc/x", false},  {"a\nb", false},       {"\tx", false}, {"x\x7F", false},
  };
  // The streamed name identifies the failing case. "empty" is an ordinary word and is accepted,
  // while the real empty string is refused; dots inside a name are allowed, but "..", a leading
  // dot, separators, a colon and control characters are not.
  for (const auto& c : cases) EXPECT_EQ(IsPlainName(c.name), c.plain) << c.name;
}
