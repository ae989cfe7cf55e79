/*
 * Builds each deck tile's 3×3 cell grid from its four edge patterns and numbers its regions.
 * build_tile resets the tile, copies the edge patterns into the edge cells, derives the centre and
 * corner cells, then fills fields, cities and roads from the edge cells in W, E, N, S order, each
 * fill taking a fresh id from region_counter; leftover corners, joins inside the tile and a
 * cloister's own id come last. Every fill skips cells already numbered, so this order decides
 * which fill claims a cell.
 */
#include "rules/tile.h"

#include "rules/deck.h"
#include "rules/pattern.h"

// Starts at 1 because 0 means no region; once the deck is built it is the id count
// create_region_tables sizes its tables by.
int region_counter = 1;

CELL &tile_cell(TILE &tile, int index)
{
    return tile.cells[cell_positions[index].row][cell_positions[index].column];
}

const CELL &tile_cell(const TILE &tile, int index)
{
    return tile.cells[cell_positions[index].row][cell_positions[index].column];
}

static int take_region_id()
{
    return region_counter++;
}

static bool outside_grid(int column, int row)
{
    return column < 0 || column > 2 || row < 0 || row > 2;
}

// A corner cell showing only the city corner that points into the tile
// belongs to the neighbouring edge cells' city, not to a field.
static bool is_inner_corner_only(int column, int row, uint32_t pattern)
{
    if (row == 0 && column == 0) return pattern == CORNER_SE;
    if (row == 0 && column == 2) return pattern == CORNER_SW;
    if (row == 2 && column == 0) return pattern == CORNER_NE;
    if (row == 2 && column == 2) return pattern == CORNER_NW;
    return false;
}

static bool is_edge_position(int column, int row)
{
    return (column + row) % 2 == 1;
}

// Walks down one column in the loop and recurses west, east and north across every side that is
// not wholly city, carrying on south only while the south side is not wholly city.
void fill_field(int tile, int column, int row, int id)
{
    for (;; row++) {
        if (outside_grid(column, row))
            return;
        CELL &c = deck[tile].cells[row][column];
        if (is_inner_corner_only(column, row, c.pattern))
            return;
        // A cell with any side line, an id already, or a full city is not field, which also stops
        // the flood.
        if ((c.pattern & ALL_SIDES) || c.region || is_full_city(c.pattern))
            return;
        if (column == 1 && row == 1 && c.pattern != 0)
            return;
        c.region = id;
        if ((c.side_w & CORNERS_W) != CORNERS_W) fill_field(tile, column - 1, row, id);
        if ((c.side_e & CORNERS_E) != CORNERS_E) fill_field(tile, column + 1, row, id);
        if ((c.side_n & CORNERS_N) != CORNERS_N) fill_field(tile, column, row - 1, id);
        if ((c.side_s & CORNERS_S) == CORNERS_S)
            return;
    }
}

// Mirrors fill_field: it crosses a side only where that side is wholly city, and goes on south
// only in that case.
void fill_city(int tile, int column, int row, int id)
{
    for (;; row++) {
        if (outside_grid(column, row))
            return;
        CELL &c = deck[tile].cells[row][column];
        uint32_t corners = c.pattern & LAYER0_CORNERS;
        if (c.region || corners == 0)
            return;
        // Edge cells may be partly city; the centre and corner cells join only with all four
        // layer-0 corners.
        if (!is_edge_position(column, row) && corners != LAYER0_CORNERS)
            return;
        c.region = id;
        if ((c.side_n & CORNERS_N) == CORNERS_N) fill_city(tile, column, row - 1, id);
        if ((c.side_w & CORNERS_W) == CORNERS_W) fill_city(tile, column - 1, row, id);
        if ((c.side_e & CORNERS_E) == CORNERS_E) fill_city(tile, column + 1, row, id);
        if ((c.side_s & CORNERS_S) != CORNERS_S)
            return;
    }
}

void fill_road(int tile, int column, int row, int id)
{
    if (outside_grid(column, row))
        return;
    if (column == 1 && row == 1 && (deck[tile].flags & TILE_CLOISTER))
        return;
    CELL &c = deck[tile].cells[row][column];
    // Numbered cells and cells without a layer-0 side stop the road.
    if (c.region || (c.pattern & LAYER0_SIDES) == 0)
        return;
    uint32_t sides = c.pattern & ALL_SIDES;
    // The five side patterns listed carry the road to the cells above and below, 0xa to the cells
    // left and right; any other pattern spreads no further.
    if (sides == 0x3 || sides == 0x5 || sides == 0x6 || sides == 0x9 || sides == 0xc) {
        c.region = id;
        fill_road(tile, column, row - 1, id);
        fill_road(tile, column, row + 1, id);
    } else if (sides == 0xa) {
        c.region = id;
        fill_road(tile, column - 1, row, id);
        fill_road(tile, column + 1, row, id);
    }
    // A junction or line end at the tile's rim belongs to the road entering it.
    if (is_edge_position(column, row) && c.region == 0)
        c.region = id;
}

static void reset_tile(TILE &t, int flags)
{
    t.flags = flags;
    for (auto &row : t.cells)
        for (CELL &c : row) {
            c.pattern = c.side_n = c.side_w = c.side_e = c.side_s = 0;
            c.region = 0;
            // Owner -1 means no pawn, and region 0 lets every fill treat the cell as free.
            c.owner = -1;
            c.kind = 0;
        }
}

static void set_edge_cell(CELL &c, uint32_t pattern)
{
    c.pattern = pattern;
    c.side_n = pattern & CORNERS_N;
    c.side_w = pattern & CORNERS_W;
    c.side_e = pattern & CORNERS_E;
    c.side_s = pattern & CORNERS_S;
}

// The centre sees each edge cell's inner side, mirrored into its own frame.
static void build_centre(CELL &c, uint32_t n, uint32_t w, uint32_t e, uint32_t s)
{
    c.side_n |= ((n & 0x10101010) << 3) | ((n & 0x20202020) << 1) | ((n & 0x01010101) << 2);
    c.side_s |= ((s >> 1) & 0x20202020) | ((s >> 3) & 0x10101010) | ((s >> 2) & 0x01010101);
    c.side_w |= ((w & 0x10101010) << 1) | ((w >> 1) & 0x40404040) | ((w >> 2) & 0x02020202);
    c.side_e |= ((e & 0x40404040) << 1) | ((e >> 1) & 0x10101010) | ((e & 0x02020202) << 2);
    c.pattern = c.side_n | c.side_w | c.side_e | c.side_s;
    uint32_t k = c.pattern & ALL_CORNERS;
    // When the centre's corner bits are a single bit, or the shifted XOR test leaves a single bit,
    // the centre keeps only its sides.
    if (is_power_of_two(k) || is_power_of_two((k ^ (k << 2)) & ALL_CORNERS))
        c.pattern &= ALL_SIDES;
}

static void build_corners(TILE &t, uint32_t n, uint32_t w, uint32_t e, uint32_t s)
{
    CELL &nw = t.cells[0][0], &ne = t.cells[0][2], &sw = t.cells[2][0], &se = t.cells[2][2];
    nw.side_e |= ((n & 0x40404040) << 1) | ((n >> 1) & 0x10101010);
    nw.side_s |= ((w >> 1) & 0x20202020) | ((w >> 3) & 0x10101010);
    ne.side_w |= ((n & 0x10101010) << 1) | ((n >> 1) & 0x40404040);
    ne.side_s |= ((e >> 1) & 0x20202020) | ((e >> 3) & 0x10101010);
    sw.side_n |= ((w & 0x10101010) << 3) | ((w & 0x20202020) << 1);
    sw.side_e |= ((s & 0x40404040) << 1) | ((s >> 1) & 0x10101010);
    se.side_n |= ((e & 0x10101010) << 3) | ((e & 0x20202020) << 1);
    se.side_w |= ((s & 0x10101010) << 1) | ((s >> 1) & 0x40404040);
    for (CELL *c : {&nw, &ne, &sw, &se})
        c->pattern |= c->side_n | c->side_w | c->side_e | c->side_s;

    // A corner whose inner side is wholly city gets its outer corner too.
    auto fill_in = [](uint32_t &p, uint32_t inner, uint32_t outer) {
        if ((p & inner) == inner)
            p |= outer;
    };
    fill_in(nw.pattern, 0x90, CORNER_NW); fill_in(nw.pattern, 0x30, CORNER_NW);
    fill_in(ne.pattern, 0x60, CORNER_NE); fill_in(ne.pattern, 0x30, CORNER_NE);
    fill_in(sw.pattern, 0x90, CORNER_SW); fill_in(sw.pattern, 0xc0, CORNER_SW);
    fill_in(se.pattern, 0x60, CORNER_SE); fill_in(se.pattern, 0xc0, CORNER_SE);
}

// A city that enters the centre from one side only is carried across it.
static void carry_city_across(TILE &t)
{
    CELL &c = t.cells[1][1], &w = t.cells[1][0], &e = t.cells[1][2];
    // carry makes the centre and both middle-row edge cells full layer-0 city, open to each other,
    // so fill_city walks from W through the centre to E.
    auto carry = [&]() {
        c.side_e |= CORNERS_E;
        c.side_w |= CORNERS_W;
        w.pattern |= LAYER0_CORNERS;
        e.pattern |= LAYER0_CORNERS;
        w.side_e |= CORNERS_E;
        e.side_w |= CORNERS_W;
        c.pattern |= LAYER0_CORNERS;
    };
    if ((t.cells[0][1].pattern & ALL_CORNERS) == 0 && (c.pattern & ALL_CORNERS) == CORNERS_N)
        carry();
    if ((e.pattern & ALL_CORNERS) == 0 && (c.pattern & ALL_CORNERS) == CORNERS_E)
        carry();
}

// Region fills are started from the edge cells in the order W, E, N, S.
static const int fill_order[4] = {CELL_W, CELL_E, CELL_N, CELL_S};

static void assign_city_regions(int tile)
{
    TILE &t = deck[tile];
    if (t.flags & TILE_CROSSING) {
        // Example: with region_counter at 17, N and S get 17, E and W get 18, and the counter
        // moves to 19.
        int v = region_counter;
        tile_cell(t, CELL_N).region = tile_cell(t, CELL_S).region = v;
        tile_cell(t, CELL_E).region = tile_cell(t, CELL_W).region = v + 1;
        region_counter += 2;
    } else if (t.flags & TILE_JOIN_WE) {
        tile_cell(t, CELL_E).region = tile_cell(t, CELL_W).region = take_region_id();
    } else {
        for (int i : fill_order) {
            const CELL_POSITION &p = cell_positions[i];
            fill_city(tile, p.column, p.row, take_region_id());
        }
    }
}

static void assign_corner_regions(TILE &t)
{
    if (t.flags & TILE_CROSSING)
        return;
    for (int i : {CELL_NW, CELL_SW, CELL_NE, CELL_SE}) {
        const CELL_POSITION &p = cell_positions[i];
        CELL &c = t.cells[p.row][p.column];
        // Corners no fill reached each get a new id, except a corner holding only its inner city
        // corner, which keeps id 0.
        if (c.region == 0 && !is_inner_corner_only(p.column, p.row, c.pattern))
            c.region = take_region_id();
    }
}

static void join_inside_tile(TILE &t)
{
    CELL &nw = t.cells[0][0], &ne = t.cells[0][2], &sw = t.cells[2][0], &se = t.cells[2][2];
    CELL &n = t.cells[0][1], &w = t.cells[1][0], &e = t.cells[1][2], &s = t.cells[2][1];
    uint32_t c = t.cells[1][1].pattern & ALL_SIDES;
    // For the centre side patterns listed, NW takes SE's id or SW takes NE's; with the first two
    // pairs a corner that is full city keeps its own.
    if ((c == 0x3 || c == 0xc) && !is_full_city(nw.pattern)) nw.region = se.region;
    if ((c == 0x6 || c == 0x9) && !is_full_city(sw.pattern)) sw.region = ne.region;
    if (c == 0x300 || c == 0xc00) nw.region = se.region;
    if (c == 0x600 || c == 0x900) sw.region = ne.region;
    if (t.flags & (TILE_JOIN_OPPOSITE | TILE_JOIN_WE)) {
        s.region = n.region;
        w.region = e.region;
    }
    if (t.flags & TILE_JOIN_ADJACENT) {
        if ((sw.pattern & ALL_CORNERS) == (ne.pattern & ALL_CORNERS)) sw.region = ne.region;
        if ((n.pattern & ALL_CORNERS) == (w.pattern & ALL_CORNERS)) n.region = w.region;
        if ((s.pattern & ALL_CORNERS) == (e.pattern & ALL_CORNERS)) s.region = e.region;
    }
}

void build_tile(int tile, uint32_t n, uint32_t w, uint32_t e, uint32_t s, int flags)
{
    TILE &t = deck[tile];
    reset_tile(t, flags);
    set_edge_cell(tile_cell(t, CELL_N), n);
    set_edge_cell(tile_cell(t, CELL_W), w);
    set_edge_cell(tile_cell(t, CELL_E), e);
    set_edge_cell(tile_cell(t, CELL_S), s);
    build_centre(t.cells[1][1], n, w, e, s);
    build_corners(t, n, w, e, s);
    for (int i = CELL_N; i <= CELL_S; i++) {
        CELL &c = tile_cell(t, i);
        // An edge cell showing a single city corner keeps only its sides, so fill_city finds no
        // corners there and skips it.
        if (is_power_of_two(c.pattern & ALL_CORNERS))
            c.pattern &= ALL_SIDES;
    }
    // This runs before the fills so fill_city sees the widened centre and one city id spans W,
    // centre and E.
    carry_city_across(t);

    for (int i : fill_order) {
        const CELL_POSITION &p = cell_positions[i];
        fill_field(tile, p.column, p.row, take_region_id());
    }
    for (int i = CELL_N; i <= CELL_S; i++) {
        CELL &c = tile_cell(t, i);
        uint32_t outer = cell_positions[i].outer_corners;
        // An edge cell whose outer corners are all city loses any field id here, since fill_city
        // skips numbered cells.
        if ((c.pattern & outer) == outer)
            c.region = 0;
    }
    assign_city_regions(tile);

    // An edge cell whose only line leaves outwards is left for the road fills.
    struct { int cell; uint32_t side; } ends[4] = {
        {CELL_N, SIDE_N}, {CELL_S, SIDE_S}, {CELL_W, SIDE_W}, {CELL_E, SIDE_E}};
    // fill_road skips numbered cells, so these edge cells must lose a city or field id first.
    for (auto end : ends) {
        CELL &c = tile_cell(t, end.cell);
        if ((c.pattern & LAYER0_SIDES) == end.side)
            c.region = 0;
    }
    for (int i : fill_order) {
        const CELL_POSITION &p = cell_positions[i];
        fill_road(tile, p.column, p.row, take_region_id());
    }

    // Corners come after all fills so only cells left unnumbered get their own ids.
    assign_corner_regions(t);
    // Joins copy ids between cells, so they must follow every fill and the corner numbering.
    join_inside_tile(t);
    // The cloister's id is taken last and overwrites whatever the centre got.
    if (flags & TILE_CLOISTER)
        t.cells[1][1].region = take_region_id();
}
