#include <gtest/gtest.h>

// Keeps the resources test executable linkable until its own tests arrive.
TEST(ResourcesLibrary, Links) { SUCCEED(); }
