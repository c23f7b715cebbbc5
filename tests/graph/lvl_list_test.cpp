#include "graph/lvl_list.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace gozinto {
namespace {

// Random mixes of every operation, checked after each step against a plain vector doing the
// same: removals in runs from the back, from the front and at random, interleaved with
// appends, moves, deletes and whole-list views, so the storage gap is moved, widened, read
// across and closed in every combination.
TEST(LvlListTest, AgreesWithAPlainVectorUnderRandomOperations) {
  struct TCase {
    const char* name;
    int32_t size;
    int32_t steps;
  };
  const TCase cases[] = {{"tiny", 3, 400}, {"small", 20, 3000}, {"wide", 300, 6000}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(7);
    auto below = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
    TLvlList<int*> list;
    std::vector<int*> model;
    std::vector<int> values(static_cast<size_t>(c.size) * 40);
    size_t next = 0;
    auto fresh = [&] { return &values[next++ % values.size()]; };
    for (int32_t i = 0; i < c.size; ++i) {
      int* item = fresh();
      list.Add(item);
      model.push_back(item);
    }
    int32_t cursor = 0;
    for (int32_t step = 0; step < c.steps; ++step) {
      const int32_t count = static_cast<int32_t>(model.size());
      switch (below(9)) {
        case 0:
        case 1: {  // append, often several times in a row
          if (count > 2 * c.size) break;
          int* item = fresh();
          list.Add(item);
          model.push_back(item);
          break;
        }
        case 2:  // the next one down from the last removal, as a hub's walk does
        case 3: {
          if (count == 0) break;
          cursor = std::min(std::max(cursor - 1, 0), count - 1);
          int* item = model[static_cast<size_t>(cursor)];
          ASSERT_TRUE(list.Remove(item));
          model.erase(model.begin() + cursor);
          break;
        }
        case 4: {  // anywhere, by value or by position
          if (count == 0) break;
          cursor = below(count);
          int* item = model[static_cast<size_t>(cursor)];
          if (below(2) == 0)
            ASSERT_TRUE(list.Remove(item));
          else
            list.Delete(cursor);
          model.erase(model.begin() + cursor);
          break;
        }
        case 5: {  // something it does not hold
          int outside = 0;
          EXPECT_FALSE(list.Remove(&outside));
          EXPECT_EQ(list.IndexOf(&outside), -1);
          break;
        }
        case 6: {
          if (count == 0) break;
          const int32_t from = below(count);
          const int32_t to = below(count);
          list.Move(from, to);
          int* item = model[static_cast<size_t>(from)];
          model.erase(model.begin() + from);
          model.insert(model.begin() + to, item);
          break;
        }
        case 7: {  // the first half removed from its front
          for (int32_t i = 0; i < count / 2 && i < 5; ++i) {
            ASSERT_TRUE(list.Remove(model.front()));
            model.erase(model.begin());
          }
          break;
        }
        case 8:
          if (below(4) == 0) {
            EXPECT_EQ(std::vector<int*>(list.Items().begin(), list.Items().end()), model);
          } else if (below(20) == 0) {
            list.Clear();
            model.clear();
          }
          break;
      }
      ASSERT_EQ(list.Count(), static_cast<int32_t>(model.size())) << "step " << step;
      ASSERT_EQ(list.Empty(), model.empty());
      for (int32_t i = 0; i < list.Count(); ++i) {
        ASSERT_EQ(list[i], model[static_cast<size_t>(i)]) << "step " << step << " index " << i;
        ASSERT_EQ(list.IndexOf(model[static_cast<size_t>(i)]), i);
      }
      if (!model.empty()) {
        EXPECT_EQ(list.Last(), model.back());
      }
    }
    std::vector<int*> iterated;
    for (int* item : list) iterated.push_back(item);
    EXPECT_EQ(iterated, model);
  }
}

// A list of one entry stores it in place of its storage pointer: every way in and out of
// that state (append, removal, Assign, copy, move) keeps the entries and their order.
TEST(LvlListTest, CopiesAndMovesKeepEntriesInEveryStorage) {
  int values[5] = {};
  for (size_t size = 0; size <= 5; ++size) {
    SCOPED_TRACE(size);
    std::vector<int*> model;
    for (size_t i = 0; i < size; ++i) model.push_back(&values[i]);
    auto items = [](const TLvlList<int*>& list) { return std::vector<int*>(list.begin(), list.end()); };
    TLvlList<int*> added;
    for (int* item : model) added.Add(item);
    TLvlList<int*> assigned;
    assigned.Add(&values[4]);
    assigned.Assign(model);
    EXPECT_EQ(items(added), model);
    EXPECT_EQ(items(assigned), model);
    TLvlList<int*> copy(added);
    TLvlList<int*> copied;
    copied.Add(&values[0]);
    copied = assigned;
    TLvlList<int*> moved(std::move(added));
    TLvlList<int*> movedInto;
    movedInto.Add(&values[1]);
    movedInto.Add(&values[2]);
    movedInto = std::move(assigned);
    for (const TLvlList<int*>* list : {&copy, &copied, &moved, &movedInto}) EXPECT_EQ(items(*list), model);
    EXPECT_TRUE(added.Empty());
    EXPECT_TRUE(assigned.Empty());
    // The moved-from list is usable again; growing past one entry and back keeps the order.
    added.Add(&values[3]);
    added.Add(&values[4]);
    ASSERT_TRUE(added.Remove(&values[3]));
    EXPECT_EQ(items(added), std::vector<int*>{&values[4]});
    if (size > 0) {
      ASSERT_TRUE(moved.Remove(model.front()));
      EXPECT_EQ(items(moved), std::vector<int*>(model.begin() + 1, model.end()));
    }
  }
}

TEST(LvlListTest, PositionsOutsideTheListRaiseAfterRemovalsToo) {
  int a = 0, b = 0, c = 0;
  TLvlList<int*> list;
  for (int* item : {&a, &b, &c}) list.Add(item);
  ASSERT_TRUE(list.Remove(&b));  // leaves a gap in the middle
  EXPECT_THROW(list[2], ELvlGraphError);
  EXPECT_THROW(list[-1], ELvlGraphError);
  EXPECT_THROW(list.Delete(2), ELvlGraphError);
  EXPECT_THROW(list.Move(0, 2), ELvlGraphError);
  EXPECT_EQ(list[1], &c);
  list.Delete(0);
  list.Delete(0);
  EXPECT_THROW(list.Last(), ELvlGraphError);
  EXPECT_TRUE(list.Empty());
}

}  // namespace
}  // namespace gozinto
