/*
 * Checks tree items on their own: how an item finds its row in the parent, what insertion and
 * removal do to the siblings, which misuse is raised and logged, and what data comes back for a
 * column and role. Most tests build small trees by hand, where linking takes two steps: the child
 * is given its parent at construction, and the parent is given the child by addChild or
 * insertChild. An item with just the first link cannot tell its row. The last two tests go through
 * MasterModel, for deletion by menu and for the release of a whole tree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QAction>
#include <QFont>
#include <QMenu>

#include "testSupport/LogCapture.h"
#include "TreeTestSupport.h"
#include "calvora/tree/CaptionItem.h"
#include "calvora/tree/HeaderItem.h"
#include "calvora/tree/MasterModel.h"

namespace calvora::test {
namespace {

// Does both halves of the link, parent into child and child into parent. The parent is
// dereferenced, so it must not be null.
std::shared_ptr<MasterModelItem> addCaption(std::shared_ptr<MasterModelItem> const& a_parent, std::string a_caption) {
    auto item = std::make_shared<CaptionItem>(a_parent, std::move(a_caption));
    a_parent->addChild(item);
    return item;
}

// Compares position with self-knowledge: k is the place in the parent's list, getRow is the
// child's own answer. In a sound tree the result is 0, 1, 2 and so on. The locked pointer is used
// unchecked, so the children must be alive.
std::vector<unsigned> rowsOf(MasterModelItem const& a_parent) {
    std::vector<unsigned> rows;
    for (unsigned k = 0; k < a_parent.getNumberOfChildren(); ++k) {
        rows.push_back(a_parent.getChild(k).lock()->getRow());
    }
    return rows;
}

// Counts records, not occurrences: a record holding the text twice counts once, and text around
// the match is ignored.
std::size_t countRecords(testSupport::LogCapture const& a_log, std::string const& a_text) {
    auto const entries = a_log.entries();
    return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [&](auto const& a_entry) {
        return a_entry.message.find(a_text) != std::string::npos;
    }));
}

// The texts are copied out because the local menu, with the actions it owns, is destroyed on
// return.
QStringList menuTexts(MasterModelItem const& a_item) {
    QMenu menu;
    a_item.fillContextMenu(menu);
    QStringList texts;
    for (QAction const* action : menu.actions()) {
        texts.append(action->text());
    }
    return texts;
}

TEST(TreeItem, RootAndOrphanHaveRowZeroAndNoMenu) {
    auto const root = std::make_shared<MasterModelItem>();
    EXPECT_FALSE(root->hasParent());
    EXPECT_EQ(root->getRow(), 0u);
    EXPECT_FALSE(root->isDeletable());
    EXPECT_TRUE(menuTexts(*root).isEmpty());

    auto const list = std::make_shared<TestListItem>(root, "List");
    auto const element = std::make_shared<CaptionItem>(list, "Element");
    list->addChild(std::make_shared<CaptionItem>(list, "First"));
    // Second in the list, hence row 1. Unlike the root, an item under a list can be deleted and
    // offers the menu entry for it.
    list->addChild(element);
    EXPECT_EQ(element->getRow(), 1u);
    EXPECT_TRUE(element->isDeletable());
    EXPECT_EQ(menuTexts(*element), QStringList{"Delete"});

    // An item whose parent has gone counts as a root.
    auto const detached = std::make_shared<CaptionItem>(std::make_shared<TestListItem>(root, "Gone"), "Detached");
    // The temporary list was never added to root, so its last owner vanished at the end of the
    // statement above and the item's link to it expired.
    EXPECT_FALSE(detached->hasParent());
    EXPECT_EQ(detached->getRow(), 0u);
    EXPECT_FALSE(detached->isDeletable());
    EXPECT_TRUE(menuTexts(*detached).isEmpty());
}

TEST(TreeItem, RowsFollowInsertions) {
    auto const root = std::make_shared<MasterModelItem>();
    for (int k = 0; k < 3; ++k) {
        addCaption(root, "Row" + std::to_string(k));
    }
    EXPECT_EQ(rowsOf(*root), (std::vector<unsigned>{0, 1, 2}));
    auto const second = root->getChild(1).lock();

    root->insertChild(std::make_shared<CaptionItem>(root, "New"), 0);
    // This item stood at row 1 and was not touched itself; the insertion in front of it is enough
    // to make it answer 2.
    EXPECT_EQ(second->getRow(), 2u);
    EXPECT_EQ(root->getChild(0).lock()->data(0, 0, Qt::DisplayRole), QVariant("New"));

    auto const last = std::make_shared<CaptionItem>(root, "Last");
    // An insert position equal to the number of children is valid and appends: four children are
    // there, so the new one gets row 4.
    root->insertChild(last, root->getNumberOfChildren());
    EXPECT_EQ(last->getRow(), 4u);
    EXPECT_EQ(root->getNumberOfChildren(), 5u);
}

TEST(TreeItem, RemoveChildTakesEveryEntryOfThatItem) {
    auto const root = std::make_shared<MasterModelItem>();
    auto const a = addCaption(root, "A");
    auto const b = addCaption(root, "B");
    // Enters the same item a second time, giving A, B, A, C and so four entries.
    root->addChild(a);
    addCaption(root, "C");

    // The stranger names root as its parent but is not in its list; removing it has to leave the
    // four entries alone.
    root->removeChild(std::make_shared<CaptionItem>(root, "Stranger"));
    EXPECT_EQ(root->getNumberOfChildren(), 4u);

    // Both entries of A go in one call, which leaves B at 0 and C at 1.
    root->removeChild(a);
    ASSERT_EQ(root->getNumberOfChildren(), 2u);
    EXPECT_EQ(root->getChild(0).lock(), b);
    EXPECT_EQ(root->getChild(1).lock()->data(0, 0, Qt::DisplayRole), QVariant("C"));
}

TEST(TreeItem, ChildMissingFromItsParentRaisesOnceLogged) {
    testSupport::LogCapture const log;
    auto const root = std::make_shared<MasterModelItem>();
    CaptionItem const notAdded(root, "Lost");
    // FAIL is reached when getRow returns normally, and it leaves the test at once, so the log
    // count below is checked just for the case where the exception came.
    try {
        notAdded.getRow();
        FAIL() << "no exception";
    } catch (std::runtime_error const& a_error) {
        EXPECT_STREQ(a_error.what(), "Invalid state: Parent to child mismatch in tree.");
    }
    EXPECT_EQ(countRecords(log, "Invalid state: Parent to child mismatch in tree."), 1u);
}

TEST(TreeItem, OnlyListsInsertRows) {
    testSupport::LogCapture const log;
    auto const root = std::make_shared<MasterModelItem>();
    try {
        root->insertRows(0, 1);
        FAIL() << "no exception";
    } catch (std::runtime_error const& a_error) {
        EXPECT_STREQ(a_error.what(), "This item Type can not insert rows");
    }
    EXPECT_EQ(countRecords(log, "This item Type can not insert rows"), 1u);
    // The refusal must come before the tree is changed, so root is still empty after the
    // exception.
    EXPECT_FALSE(root->hasChildren());
}

TEST(TreeItem, AddingAnEmptyChildFailsTheCheck) {
    auto const root = std::make_shared<MasterModelItem>();
    // Set up before the first addChild, so that the valid call is shown to pass the check and the
    // null one to fail it. The expected text is the wording of the condition, so rewording that
    // condition means changing it here too.
    AssertionRecorder recorder;
    root->addChild(std::make_shared<CaptionItem>(root, "Held"));
    EXPECT_TRUE(recorder.m_failed.empty());
    root->addChild(nullptr);
    EXPECT_EQ(recorder.m_failed, std::vector<std::string>{"a_child.use_count() > 0"});
}

TEST(TreeItem, BaseItemAnswersNothing) {
    MasterModelItem item;
    EXPECT_FALSE(item.data(0, 0, Qt::DisplayRole).isValid());
    EXPECT_FALSE(item.setData(1, QVariant(1), Qt::EditRole));
    EXPECT_FALSE(item.isEditable());
    EXPECT_FALSE(item.isCheckable());
    EXPECT_FALSE(item.isEnumeration());
    EXPECT_TRUE(item.getEnumerationValues().isEmpty());
    EXPECT_FALSE(item.isContainerItem());
    EXPECT_EQ(item.getIndexLevel(), 0u);
}

TEST(TreeItem, CaptionShowsOnlyItsCaption) {
    CaptionItem const item(std::weak_ptr<MasterModelItem>(), "weight");
    // The row argument has no influence: the item has no parent and still answers its caption for
    // row 7.
    EXPECT_EQ(item.data(7, 0, Qt::DisplayRole), QVariant("weight"));
    for (int role : {Qt::EditRole, Qt::ToolTipRole, Qt::DecorationRole, Qt::CheckStateRole, Qt::FontRole}) {
        EXPECT_FALSE(item.data(0, 0, role).isValid()) << "role " << role;
    }
    EXPECT_FALSE(item.data(0, 1, Qt::DisplayRole).isValid());
}

TEST(TreeItem, HeaderIsBoldAndLargerInColumnZeroOnly) {
    HeaderItem const item(std::weak_ptr<MasterModelItem>(), "Request");
    EXPECT_EQ(item.data(0, 0, Qt::DisplayRole), QVariant("Request"));
    QVariant const font = item.data(0, 0, Qt::FontRole);
    // Asserted first, because value on a variant of another type would yield a default font and
    // make the checks below fail misleadingly.
    ASSERT_TRUE(font.canConvert<QFont>());
    EXPECT_EQ(font.value<QFont>().weight(), 75);
    // Measured against the default font, as its size differs between platforms.
    EXPECT_EQ(font.value<QFont>().pointSize(), QFont().pointSize() + 1);
    for (int role : {Qt::DisplayRole, Qt::EditRole, Qt::FontRole, Qt::CheckStateRole}) {
        EXPECT_FALSE(item.data(0, 1, role).isValid()) << "role " << role;
    }
}

TEST(TreeItem, DeleteRemovesTheRowThroughTheModel) {
    MasterModel model;
    CheckedModel const checked(model);
    // An invalid index stands for the root item. getItem gives a plain pointer, while new items
    // need a shared one as parent.
    auto const root = model.getItem(QModelIndex())->shared_from_this();
    auto const list = model.addItem(std::make_shared<TestListItem>(root, "List"));
    for (char const* caption : {"A", "B", "C"}) {
        model.addItem(std::make_shared<CaptionItem>(list, caption));
    }
    QModelIndex const listIndex = model.createIndexIntern(0, *list);
    // Holding the item here keeps it alive while it takes part in its own removal.
    auto const b = list->getChild(1).lock();
    QAction other("Other");
    b->processContextMenuAction(other, model, model.index(1, 1, listIndex));
    EXPECT_EQ(model.rowCount(listIndex), 3);

    // A new action, not the one from the item's menu, has to work, so the choice cannot rest on
    // the identity of the action. The index is in column 1, which must delete the row just as
    // well.
    QAction remove("Delete");
    b->processContextMenuAction(remove, model, model.index(1, 1, listIndex));
    ASSERT_EQ(model.rowCount(listIndex), 2);
    EXPECT_EQ(model.index(1, 0, listIndex).data(), QVariant("C"));
}

TEST(TreeItem, TeardownFreesEveryItem) {
    std::vector<std::weak_ptr<MasterModelItem>> items;
    {
        // Declared before the model, so it is destroyed after it and outlives the rows built from
        // it.
        scheduler::Request request = makeRequest(2, 2, 2);
        MasterModel model;
        auto const root = model.getItem(QModelIndex())->shared_from_this();
        auto const jobs = addJobRows(model, root, request);
        // Walks the tree with a stack of strong pointers but records weak ones. The strong
        // pointers end with this block; an item still alive afterwards is held by something else,
        // such as a cycle between parent and child.
        std::vector<std::shared_ptr<MasterModelItem>> pending{jobs};
        while (!pending.empty()) {
            auto const item = pending.back();
            pending.pop_back();
            items.push_back(item);
            for (unsigned k = 0; k < item->getNumberOfChildren(); ++k) {
                pending.push_back(item->getChild(k).lock());
            }
        }
    }
    // From the inside out: 2 + 1 + 2 * 2 = 7, then 2 + 1 + 2 * 7 = 17, then 1 + 2 * 17 = 35.
    // Without this count, a walk that ended early would let the loop below pass unnoticed.
    EXPECT_EQ(items.size(), 1u + 2 * (2 + 1 + 2 * (2 + 1 + 2 * 2)));
    for (auto const& item : items) {
        EXPECT_TRUE(item.expired());
    }
}

}  // namespace
}  // namespace calvora::test
