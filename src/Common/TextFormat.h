#pragma once
// The printf formats that the language files carry ("%0.f%%", "%.1fGB", "Space required: %s").
// A file's text is never handed to printf as it stands: a format is used only when it holds
// at most one conversion, of the expected kind (flags, a width and a precision of at most three
// digits each, no length modifier, no "*"), besides any "%%". Any other text is shown as it is.
#include <string>

class TextFormat {
public:
  // One of f F e E g G.
  static std::string withDouble(const std::string& format, double value);
  // One s.
  static std::string withText(const std::string& format, const std::string& value);

private:
  enum class Parts { OneConversion, Plain, Unusable };
  // The text before the conversion, the conversion itself, the text after it ("%%" already
  // made "%"); Plain (all of it in `before`) when there is no conversion.
  static Parts split(const std::string& format, const char* conversions, std::string& before,
                    std::string& conversion, std::string& after);
};
