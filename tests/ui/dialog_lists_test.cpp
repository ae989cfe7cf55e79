/*
 * Tests the getters behind the dialogs' list boxes, which have the shape of Allegro's list-box
 * callback. Index -1 stores the row count through the pointer and returns null; any other index
 * returns that row's text, or null past the end. The resolution and depth rows are fixed tables,
 * and the two tileset lists are drawn from the catalogue.
 */
#include "ui/dialog_lists.h"
#include "rules/tileset.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

typedef char *(*GETTER)(int, int *);

std::vector<std::string> rows_of(GETTER getter)
{
    // INT_MIN stays if a getter never writes the size, so the loop then reads no rows.
    int size = INT_MIN;
    EXPECT_EQ(getter(-1, &size), nullptr);
    std::vector<std::string> rows;
    for (int i = 0; i < size; i++) {
        const char *text = getter(i, nullptr);
        rows.push_back(text ? text : "<none>");
    }
    return rows;
}

TEST(DialogLists, DisplayTables)
{
    EXPECT_EQ(rows_of(resolution_list_getter),
              (std::vector<std::string>{" 800x600 ", "1024x768 "}));
    EXPECT_EQ(rows_of(depth_list_getter),
              (std::vector<std::string>{"15/16 bpp", "24 bpp", "32 bpp"}));
    EXPECT_EQ(resolution_rows[1].width, 1024);
    EXPECT_EQ(resolution_rows[1].height, 768);
    EXPECT_EQ(depth_rows[0].bpp, 16);
    EXPECT_EQ(depth_rows[2].bpp, 32);
    EXPECT_EQ(resolution_list_getter(2, nullptr), nullptr);
}

// Catalogue order is by name: Alpha, Beta, Gamma, Omega.
class TilesetLists : public ::testing::Test {
protected:
    // Paths are made as dir + name, so the returned directory must end in a separator.
    std::string dir = temp_dir::make("dialog_lists");
    std::filesystem::path before = std::filesystem::current_path();

    void SetUp() override
    {
        // The files are written by full path before the directory changes, and the scan then finds
        // them in the current directory.
        write("a.tts", "[name]\nAlpha\n[tiles]\n3,5,0,0,5,0\n");
        write("b.tts", "[name]\nBeta\n[start]\n1,5,0,0,5,0\n");               // start only
        write("g.tts", "[name]\nGamma\n[tiles]\n2,5,0,0,5,0\n[start]\n1,5,0,0,5,0\n");
        write("o.tts", "[name]\nOmega\n");                                      // neither
        std::filesystem::current_path(dir);
        scan_tilesets();
    }
    void TearDown() override
    {
        clear_tileset_list();
        std::filesystem::current_path(before);
        temp_dir::remove("dialog_lists", dir);
    }
    void write(const char *name, const char *text) { std::ofstream(dir + name) << text; }
};

TEST_F(TilesetLists, EachListHoldsTheSetsWithItsKindOfTiles)
{
    ASSERT_EQ(get_tileset_count(), 4);
    // Alpha has only tiles and Beta only start tiles, Gamma appears in both lists, and Omega in
    // neither.
    EXPECT_EQ(rows_of(tileset_list_getter), (std::vector<std::string>{"Alpha", "Gamma"}));
    EXPECT_EQ(rows_of(start_tileset_list_getter), (std::vector<std::string>{"Beta", "Gamma"}));
    EXPECT_EQ(tileset_list_getter(2, nullptr), nullptr);
}

TEST_F(TilesetLists, EmptyCatalogueGivesEmptyLists)
{
    clear_tileset_list();
    EXPECT_TRUE(rows_of(tileset_list_getter).empty());
    EXPECT_TRUE(rows_of(start_tileset_list_getter).empty());
    EXPECT_EQ(start_tileset_list_getter(0, nullptr), nullptr);
}

} // namespace
