/*
 * Lays tiles on a cols by rows board by their edge rules. Every tile line is repeated count times,
 * and the copies are ordered by a hash of the seed and their position. The first line's tile goes
 * unturned on the centre square. Then up to three passes try each remaining tile on every empty
 * square, row by row, at each of four turns, keeping the first fit that matches all its
 * neighbours. The filled squares come back in row-major order.
 */
#include "board_layout.h"

#include <algorithm>
#include <optional>

#include "paint.h"

namespace {

struct Board {
  int cols, rows;
  std::vector<std::optional<PlacedTile>> squares;
  // Squares are stored row by row, so (x, y) is at y*cols+x.
  const std::optional<PlacedTile>& at(int x, int y) const { return squares[size_t(y * cols + x)]; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < cols && y < rows; }
};

bool fits(const Board& b, const CellGrid& g, int x, int y) {
  // A square with no placed neighbour never fits, so the board grows only from tiles already laid.
  bool touches = false;
  const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};
  for (auto [dx, dy] : dirs) {
    int nx = x + dx, ny = y + dy;
    if (!b.inside(nx, ny) || !b.at(nx, ny)) continue;
    touches = true;
    const CellGrid& n = b.at(nx, ny)->cells;
    // The first argument of edges_match is always the tile on the left or above; for example, a
    // neighbour to the right is compared as (g, n).
    bool ok = dx > 0 ? edges_match(g, n, 1, 0) : dx < 0 ? edges_match(n, g, 1, 0) : dy > 0 ? edges_match(g, n, 0, 1)
                                                                                         : edges_match(n, g, 0, 1);
    if (!ok) return false;
  }
  return touches;
}

bool try_place(Board& b, const TileLine& line) {
  CellGrid base = cell_patterns(line);
  for (int y = 0; y < b.rows; y++)
    for (int x = 0; x < b.cols; x++) {
      if (b.at(x, y)) continue;
      for (int t = 0; t < 4; t++) {
        CellGrid g = rotate_grid(base, t);
        if (!fits(b, g, x, y)) continue;
        b.squares[size_t(y * b.cols + x)] = PlacedTile{x, y, line, t, g};
        return true;
      }
    }
  return false;
}

}  // namespace

std::vector<PlacedTile> lay_board(const std::vector<TileLine>& lines, int cols, int rows, unsigned seed) {
  std::vector<std::pair<uint32_t, TileLine>> keyed;
  for (const TileLine& l : lines)
    for (int i = 0; i < l.count; i++) keyed.emplace_back(hash(seed, uint32_t(keyed.size())), l);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TileLine> deck;
  for (const auto& k : keyed) deck.push_back(k.second);
  Board b{cols, rows, std::vector<std::optional<PlacedTile>>(size_t(cols * rows))};
  // lines must not be empty. The start goes at (cols/2, rows/2), for example (4, 3) on a 9 by 7
  // board.
  TileLine start = lines.front();
  b.squares[size_t(rows / 2 * cols + cols / 2)] = PlacedTile{cols / 2, rows / 2, start, 0, cell_patterns(start)};
  // A tile that found no place may fit once later tiles give it neighbours. Placed tiles are
  // erased, and erase returns the next tile to try.
  for (int pass = 0; pass < 3; pass++)
    for (auto it = deck.begin(); it != deck.end();) it = try_place(b, *it) ? deck.erase(it) : it + 1;
  std::vector<PlacedTile> out;
  for (const auto& s : b.squares)
    if (s) out.push_back(*s);
  return out;
}
