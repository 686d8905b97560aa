// The language files' printf formats: used when they hold one conversion of the right kind,
// shown as they are otherwise, never handed to printf unchecked.
#include <gtest/gtest.h>

#include <string>

#include "src/Common/TextFormat.h"

TEST(TextFormatTest, FormatsWithADouble) {
  const std::pair<const char*, const char*> cases[] = {
      {"%0.f%%", "42%"},
      {"Espacio disponible: %.1f GB", "Espacio disponible: 41.7 GB"},
      {"{c #8372FF}%0.f %%{/c}", "{c #8372FF}42 %{/c}"},
      {"%+8.2e", "+4.17e+01"},
      {"no number 100%%", "no number 100%"},
      // Not usable: shown as written.
      {"%s free", "%s free"},
      {"%d%%", "%d%%"},
      {"%.1f of %.1f", "%.1f of %.1f"},
      {"%lf", "%lf"},
      {"%*f", "%*f"},
      {"%1000f", "%1000f"},
      {"%n", "%n"},
      {"trailing %", "trailing %"},
  };
  for (const auto& [format, shown] : cases) EXPECT_EQ(TextFormat::withDouble(format, 41.66), shown) << format;
}

TEST(TextFormatTest, FormatsWithAText) {
  const std::pair<const char*, const char*> cases[] = {
      {"Space required: %s", "Space required: 1.2GB"},
      {"%-8s|", "1.2GB   |"},
      {"%s%%", "1.2GB%"},
      {"%f", "%f"},
      {"%s and %s", "%s and %s"},
  };
  for (const auto& [format, shown] : cases) EXPECT_EQ(TextFormat::withText(format, "1.2GB"), shown) << format;
}
