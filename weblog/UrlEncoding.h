#pragma once
#include <string>
#include <string_view>

// Keeps ASCII letters, digits and - _ . ! ~ & = * ' ( ); every other byte becomes "%" and two
// lower-case hexadecimal digits. Used on whole query fragments, so "&" and "=" survive.
std::string percentEncodeFragment(std::string_view text);
// The same for one value inside a query or form: "&" and "=" are encoded as well.
std::string percentEncodeValue(std::string_view text);
