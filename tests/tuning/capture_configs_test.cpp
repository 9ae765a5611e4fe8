/*
 * Tests CaptureConfigs, which loads a configuration's values and text style from the translation
 * file when it is activated. Two configurations are stored and only one gets a style, so switching
 * between them shows whether the style is loaded or cleared. The test then activates a rowid that
 * no row has and reads through a style table missing its columns. In both cases the values and
 * style loaded before stay in use.
 */
#include "tuning/capture_configs.h"

#include <gtest/gtest.h>

#include "support/new_translation_file.h"
#include "support/temp_work_dir.h"
#include "support/text_style_printer.h"

namespace {

TEST(CaptureConfigsTest, ActivatingAConfigurationLoadsItsValuesAndStyle) {
  TempWorkDir work;
  std::unique_ptr<TranslationFile> file = NewTranslationFile(TranslationFile::PathFor("test"));
  ASSERT_TRUE(file);
  const qint64 styled = file->InsertConfig("styled", Config1080(700));
  const qint64 plain = file->InsertConfig("plain", Config1080(650));
  TextStyle left;
  left.alignment = TextStyle::Alignment::kLeft;
  left.rows = 3;
  ASSERT_TRUE(file->SetConfigStyle(styled, left));

  CaptureConfigs configs(*file);
  EXPECT_EQ(configs.activeStyle(), TextStyle{});
  ASSERT_TRUE(configs.Activate(styled));
  EXPECT_EQ(configs.active(), Config1080(700));
  EXPECT_EQ(configs.activeStyle(), left);
  ASSERT_TRUE(configs.Activate(plain));
  EXPECT_EQ(configs.activeStyle(), TextStyle{});

  // Neither a row that is gone nor a failed read changes what the capture uses.
  ASSERT_TRUE(configs.Activate(styled));
  // A rowid with no row still returns true, but keeps the previous values and style.
  ASSERT_TRUE(configs.Activate(plain + 100));
  EXPECT_EQ(configs.activeStyle(), left);
  // Rebuilding cs with an unrelated column makes the style read fail. Activate then returns false
  // and keeps the 700 values, although plain's own row is still there.
  ASSERT_TRUE(file->database().Exec("DROP TABLE cs"));
  ASSERT_TRUE(file->database().Exec("CREATE TABLE cs (x)"));
  EXPECT_FALSE(configs.Activate(plain));
  EXPECT_EQ(configs.active(), Config1080(700));
  EXPECT_EQ(configs.activeStyle(), left);
}

}  // namespace
