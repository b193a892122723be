// Form tests live here.
#include <gtest/gtest.h>
