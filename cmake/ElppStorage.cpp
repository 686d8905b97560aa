// The logging library's one storage object, compiled into the library itself so that every
// program that logs (through the platform layer alone, too) links it whatever its link order.
#include <easylogging++.h>

INITIALIZE_EASYLOGGINGPP
