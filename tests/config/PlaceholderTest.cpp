// Configuration tests live here.
#include <gtest/gtest.h>
