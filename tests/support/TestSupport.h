#pragma once
// Small helpers shared by the test programs.

#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

// Failure messages show a QString as its text in quotes.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// Processes events until the condition holds or timeoutMs passes; returns the condition.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// Folder of the build tree (programs such as korva-sim live there).
QString BuildDir();
// Folder of the source tree (fixtures).
QString SourceDir();

// A text as a test name: letters and digits kept, anything else '_'.
std::string TestNameOf(std::string_view text);

// Names each case of a parameterised test by its `name` field:
//   INSTANTIATE_TEST_SUITE_P(Table, Suite, ::testing::ValuesIn(kCases), TCaseName());
struct TCaseName {
  template <class TCase>
  std::string operator()(const ::testing::TestParamInfo<TCase>& info) const {
    return TestNameOf(info.param.name);
  }
};
