#include "core/db/id_table.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace dv;

namespace {

// Ids of the kinds stored: text ids of 36 bytes, short ones, ones too long to
// be kept in a slot, the empty id (a NULL read as bytes), and ids alike but
// for their last byte or their length.
std::vector<std::string> ids(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        const std::string number = std::to_string(i);
        switch (i % 4) {
        case 0: out.push_back("019a2f68-f900-7638-9f59-" + std::string(12 - number.size(), '0') + number); break;
        case 1: out.push_back("t" + number); break;
        case 2: out.push_back(std::string(60, 'x') + number); break;
        default: out.push_back("019a2f68-f900-7638-9f59-98d6c358" + number); break;
        }
    }
    out.push_back("");
    return out;
}

}  // namespace

// Past many growths, every id keeps its own value (or its none), each made
// once, however long the id or alike to another.
TEST(IdTable, EachIdMadeOnceAndFoundAgainAcrossGrowth) {
    const std::vector<std::string> all = ids(5000);
    std::map<std::string, int> place, made;
    for (int i = 0; i < int(all.size()); ++i) place[all[i]] = i;
    IdTable<int> table;
    auto make = [&](std::string_view id) -> std::optional<int> {
        ++made[std::string(id)];
        if (id.size() % 3 == 0) return std::nullopt;  // an id without a record
        return place.at(std::string(id));
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < int(all.size()); ++i) {
            const int* value = table(all[i], make);
            SCOPED_TRACE(all[i]);
            if (all[i].size() % 3 == 0) {
                EXPECT_EQ(value, nullptr);
            } else {
                ASSERT_NE(value, nullptr);
                EXPECT_EQ(*value, i);
            }
        }
    }
    EXPECT_EQ(made.size(), all.size());
    for (const auto& [id, times] : made) EXPECT_EQ(times, 1) << id;
}
