#pragma once
#include <string_view>

// True for an http or https URL whose host is a loopback address: 127.0.0.0/8 written as a
// dotted quad, "localhost" or [::1]. User information ("user@host") is refused outright, since
// it is the usual way to make a URL look like it goes somewhere it does not.
bool isLoopbackUrl(std::string_view url);
