// The toolkit-free tests run as one program, on Linux and on Windows alike.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest/doctest.h>
