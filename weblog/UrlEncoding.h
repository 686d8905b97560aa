#pragma once
#include <string>
#include <string_view>

// Keeps ASCII letters, digits and - _ . ! ~ & = * ' ( ), and an escape already made ("%" and two
// hexadecimal digits); every other byte becomes "%" and two lower-case hexadecimal digits. Used
// on whole query fragments, so "&" and "=" survive as the fragment's separators.
std::string percentEncodeFragment(std::string_view text);
// One value to be placed into such a fragment: escapes only "%", "&" and "=", the bytes that
// would otherwise join or split the fragment's parameters; percentEncodeFragment does the rest,
// so nothing is encoded twice.
std::string escapeFragmentValue(std::string_view text);
// The same for one value inside a query or form: "&" and "=" are encoded as well.
std::string percentEncodeValue(std::string_view text);
