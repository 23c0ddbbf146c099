// The encoding declaration taken out of a decoded text before MSXML reads it: only there, only
// from a declaration that is well-formed up to the encoding name, everything else kept.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/win32/xml_declaration.h"

namespace {

// One row of the table. The name ends up in the test's name, so it may hold only letters, digits
// and underscores and must be unique among the rows.
struct DeclarationCase {
  const char* name;
  std::u16string text;
  std::u16string expected;
};

std::ostream& operator<<(std::ostream& out, const DeclarationCase& c) { return out << c.name; }

// Shares its name with the function under test, so the test body has to call that function by its
// qualified name.
class WithoutDeclaredEncoding : public ::testing::TestWithParam<DeclarationCase> {};

TEST_P(WithoutDeclaredEncoding, TakesOutOnlyTheEncoding) {
  // Compared inside EXPECT_TRUE, so a failure prints no UTF-16 text; the case name tells which row
  // broke.
  EXPECT_TRUE(platform::msxml::WithoutDeclaredEncoding(GetParam().text) == GetParam().expected);
}

// Uses the input as its own expected result, for rows where nothing may be taken out.
DeclarationCase Unchanged(const char* name, std::u16string text) { return {name, text, text}; }

// The blanks before the encoding go with it and those after its closing quote stay:
// '1.0'\r\n\tencoding = 'utf_8' ?> becomes '1.0' ?>.
std::vector<DeclarationCase> Cases() {
  return {
      {"DoubleQuotes", u"<?xml version=\"1.0\" encoding=\"koi8-r\"?><a/>",
       u"<?xml version=\"1.0\"?><a/>"},
      {"SingleQuotesAndBlanksAroundEq", u"<?xml version='1.0'\r\n\tencoding = 'utf_8' ?>\r\n<a/>",
       u"<?xml version='1.0' ?>\r\n<a/>"},
      {"StandaloneKept", u"<?xml version=\"1.0\" encoding=\"x-unknown\" standalone=\"yes\"?><a/>",
       u"<?xml version=\"1.0\" standalone=\"yes\"?><a/>"},
      {"AfterAByteOrderMark", u"\xFEFF<?xml version=\"1.0\" encoding=\"ucs-2\"?><a/>",
       u"\xFEFF<?xml version=\"1.0\"?><a/>"},
      Unchanged("NoEncoding", u"<?xml version=\"1.0\" standalone=\"no\"?><a/>"),
      Unchanged("NoDeclaration", u"<a encoding=\"x\"/>"),
      Unchanged("DeclarationNotFirst", u" <?xml version=\"1.0\" encoding=\"x\"?><a/>"),
      Unchanged("ProcessingInstructionOfAnotherName",
                u"<?xml-model version=\"1\" encoding=\"x\"?><a/>"),
      Unchanged("NameWithABlank", u"<?xml version=\"1.0\" encoding=\"utf 8\"?><a/>"),
      Unchanged("EmptyName", u"<?xml version=\"1.0\" encoding=\"\"?><a/>"),
      Unchanged("NameStartingWithADigit", u"<?xml version=\"1.0\" encoding=\"8bit\"?><a/>"),
      Unchanged("NoVersionFirst", u"<?xml encoding=\"x\" version=\"1.0\"?><a/>"),
      Unchanged("NoBlankBeforeEncoding", u"<?xml version=\"1.0\"encoding=\"x\"?><a/>"),
      Unchanged("UnclosedName", u"<?xml version=\"1.0\" encoding=\"x?><a/>"),
      Unchanged("Empty", u""),
  };
}

// The generator replaces the numeric suffix GoogleTest would give, so a single row can be picked
// with a filter.
INSTANTIATE_TEST_SUITE_P(Table, WithoutDeclaredEncoding, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<DeclarationCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
