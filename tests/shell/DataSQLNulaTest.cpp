// The date literal for date columns: the zero date becomes NULL, any other date as DataSQL.
#include "shell/KV2004RotinasBase.h"

#include <gtest/gtest.h>

TEST(DataSQLNula, ZeroDateIsNullOtherDatesAsDataSQL) {
    using KV2004RotinasBase::DataSQL;
    using KV2004RotinasBase::DataSQLNula;
    EXPECT_EQ(DataSQLNula(QDate()).toStdString(), "NULL");
    EXPECT_EQ(DataSQLNula(QDate(2026, 2, 30)).toStdString(), "NULL");
    EXPECT_EQ(DataSQLNula(QDate(2026, 3, 7)).toStdString(), "'2026-03-07'");
    // The older form keeps its output for its callers.
    EXPECT_EQ(DataSQL(QDate()).toStdString(), "''");
}
