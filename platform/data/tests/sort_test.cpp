#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/ado.h"
#include "platform/data/tests/data_test_util.h"

namespace {

class SortTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.Path().empty());
        OpenSqlite(conn, dir / "t.db");
        Exec(conn, "create table exam (id INTEGER PRIMARY KEY, name VARCHAR(20), "
                   "[exam date] DATETIME, fee CURRENCY, dept VARCHAR(5))");
        Exec(conn, "insert into exam values (1, 'wang', '2010-09-03 00:00:00', 30, 'US')");
        Exec(conn, "insert into exam values (2, 'Li', null, 7.5, 'CT')");
        Exec(conn, "insert into exam values (3, 'zhao', '2010-09-01 08:00:00', 100, 'US')");
        Exec(conn, "insert into exam values (4, null, '2010-09-02 00:00:00', 7.5, 'CT')");
        Exec(conn, "insert into exam values (5, 'Ann', '2010-09-01 07:00:00', null, 'US')");
        query.SetName("Exams");
        query.SetConnection(&conn);
        query.SQL().SetText("select * from exam");
    }

    std::vector<int> Ids() {
        std::vector<int> ids;
        for (query.First(); !query.Eof(); query.Next())
            ids.push_back(query.FieldByName("id")->AsInteger());
        return ids;
    }

    TempDir dir;
    TADOConnection conn{nullptr};
    TADOQuery query{nullptr};
};

TEST_F(SortTest, OrdersByTheSortText) {
    query.Open();
    struct Case {
        const char* sort;
        std::vector<int> ids;
    } cases[] = {
        {"name", {4, 5, 2, 1, 3}}, // null first, then without regard to case
        {"name DESC", {3, 1, 2, 5, 4}},
        {"fee, id desc", {5, 4, 2, 1, 3}},    // numbers by value, ties by the next key
        {"fee", {5, 2, 4, 1, 3}},             // ties keep the source order
        {"[exam date] ASC", {2, 5, 3, 4, 1}}, // dates by value, a bracketed name
        {"  dept desc ,name  ", {5, 1, 3, 4, 2}},
        {"", {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sort);
        query.SetSort(c.sort);
        EXPECT_EQ(query.Sort(), c.sort);
        EXPECT_EQ(Ids(), c.ids);
    }
}

TEST_F(SortTest, BadTextRaisesAndKeepsTheOrder) {
    query.Open();
    query.SetSort("name");
    struct Case {
        const char* sort;
        const char* message;
    } cases[] = {
        {"nosuch", "Exams: Field 'nosuch' not found"},
        {"name, [no such] desc", "Exams: Field 'no such' not found"},
        {"name upward", "Exams: Invalid sort order 'name upward'"},
        {"name,", "Exams: Invalid sort order 'name,'"},
        {"[name", "Exams: Invalid sort order '[name'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sort);
        try {
            query.SetSort(c.sort);
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(query.Sort(), "name");
        EXPECT_EQ(Ids(), (std::vector<int>{4, 5, 2, 1, 3}));
    }
}

TEST_F(SortTest, WorksWithFilterBookmarksEditingAndReopening) {
    query.SetSort("fee desc"); // set while closed: applied at open
    query.Open();
    EXPECT_EQ(Ids(), (std::vector<int>{3, 1, 2, 4, 5}));

    query.SetFilter("dept = 'US'");
    query.SetFiltered(true);
    EXPECT_EQ(Ids(), (std::vector<int>{3, 1, 5}));
    query.SetFiltered(false);

    // The current row stays current through a new order; its bookmark stays good.
    query.Locate("id", 2, 0);
    const TBookmark two = query.GetBookmark();
    query.SetSort("name");
    EXPECT_EQ(query.FieldByName("id")->AsInteger(), 2);
    EXPECT_EQ(query.RecNo(), 3);
    query.First();
    query.GotoBookmark(two);
    EXPECT_EQ(query.FieldByName("id")->AsInteger(), 2);
    query.Last();
    EXPECT_LT(query.CompareBookmarks(two, query.GetBookmark()), 0); // in the order shown

    // A row changed stays where it is until the next sort.
    query.Edit();
    query.FieldByName("name")->SetAsString("Aaron");
    query.Post();
    EXPECT_EQ(Ids(), (std::vector<int>{4, 5, 2, 1, 3}));
    query.SetSort("name");
    EXPECT_EQ(Ids(), (std::vector<int>{4, 3, 5, 2, 1}));

    query.Close();
    query.Open();
    EXPECT_EQ(query.Sort(), "name");
    EXPECT_EQ(Ids(), (std::vector<int>{4, 3, 5, 2, 1}));
}

} // namespace
