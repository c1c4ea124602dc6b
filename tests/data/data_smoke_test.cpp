#include <gtest/gtest.h>

// Keeps the data test executable linkable until the model's own tests arrive.
TEST(DataLibrary, Links) { SUCCEED(); }
