/*
 * A single test that succeeds once app/CommandLine.h compiles here.
 */
#include <gtest/gtest.h>
#include "app/CommandLine.h"
TEST(CommandLine, Placeholder) { SUCCEED(); }
