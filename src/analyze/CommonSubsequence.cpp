// SPDX-License-Identifier: MIT

#include "analyze/CommonSubsequence.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <exception>
#include <limits>
#include <system_error>
#include <thread>

namespace quorvane::analyze {

namespace {

using Word = std::uint64_t;
constexpr std::size_t WordBits = 64;
constexpr std::size_t Rows = 4;  // rows of the bit-parallel program run together

// The share of the cost of one pass over a part that Myers' search may spend on it
// before the part is split by passes instead: enough for every part that differs in few
// places, little lost on the others.
constexpr double MyersShare = 1.0 / 16;

// Work (word steps, diagonals, compared elements) between two progress reports.
constexpr double ReportEvery = double{1 << 22};

std::size_t WordsFor(std::size_t bits) {
    return (bits + WordBits - 1) / WordBits;
}

bool BitAt(const Word* bits, std::size_t i) {
    return ((bits[i / WordBits] >> (i % WordBits)) & 1) != 0;
}

// One part of the search: a[ALo, AHi) against b[BLo, BHi).
struct Part {
    std::size_t ALo;
    std::size_t AHi;
    std::size_t BLo;
    std::size_t BHi;
    double Estimate = 0;  // the work it takes, as far as known when it was made
    std::size_t N() const { return AHi - ALo; }
    std::size_t M() const { return BHi - BLo; }
};

// The work a part takes at most in practice, for the progress shown, when one pass over
// all its rows costs `pass`: the passes over all levels of its splits (twice those of the
// first, as each level halves them), the Myers searches tried on the way, and the linear
// work of trimming and splitting.
double Bound(double pass, std::size_t n, std::size_t m) {
    return (2.0 + 2.0 * MyersShare) * pass + 4.0 * static_cast<double>(n + m);
}

double Area(const Part& part) {
    return static_cast<double>(part.N()) * static_cast<double>(part.M());
}

// The two sides of a part for the bit-parallel program: the longer one is the bit side
// x (bit i stands for x[i]), the shorter one the rows y.
struct Sides {
    const std::uint32_t* X;
    std::size_t N;
    const std::uint32_t* Y;
    std::size_t M;
    bool XIsB;
};

// What one pass writes besides its bits, so that two passes can run at once.
struct Workspace {
    std::vector<Word> DenseMasks;
    std::array<std::vector<Word>, Rows> Scratch;
    std::vector<std::size_t> Thresholds;
};

// Halves of a split whose pass takes at least this many word steps (about a
// millisecond) run on two threads, the forward one and the backward one.
constexpr double ThreadedPass = double{1 << 20};

class Search {
  public:
    Search(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b,
           std::uint32_t symbols, const SearchProgress& progress)
        : a_(a), b_(b), slot_(symbols, -1), progress_(progress) {}

    std::vector<Match> Run() {
        Part whole{0, a_.size(), 0, b_.size()};
        whole.Estimate = Bound(static_cast<double>(WordsFor(std::max(whole.N(), whole.M()))) *
                                   static_cast<double>(std::min(whole.N(), whole.M())),
                               whole.N(), whole.M());
        pending_ = whole.Estimate;
        Solve(whole);
        if (progress_) {
            progress_(1.0);
        }
        return std::move(matches_);
    }

  private:
    void Solve(Part part) {
        Begin(part);
        std::size_t head = 0;
        while (part.ALo < part.AHi && part.BLo < part.BHi && a_[part.ALo] == b_[part.BLo]) {
            matches_.push_back({part.ALo++, part.BLo++});
            ++head;
        }
        std::size_t tail = 0;
        while (part.ALo < part.AHi && part.BLo < part.BHi && a_[part.AHi - 1] == b_[part.BHi - 1]) {
            --part.AHi;
            --part.BHi;
            ++tail;
        }
        Spend(static_cast<double>(1 + head + tail));
        if (part.N() > 0 && part.M() > 0) {
            if (std::min(part.N(), part.M()) <= WordBits) {
                SolveByBits(part);
            } else {
                const Sides sides = SidesOf(part);
                Learn(sides.X, sides.N);
                const double pass = PassCost(sides);
                current_ = Bound(pass, part.N(), part.M());
                Part left{};
                Part right{};
                if (!SplitByMyers(part, pass, left, right)) {
                    SplitByPasses(part, sides, left, right);
                }
                Forget();
                // The parts' passes take their share of this one's, by area.
                left.Estimate = Bound(pass * Area(left) / Area(part), left.N(), left.M());
                right.Estimate = Bound(pass * Area(right) / Area(part), right.N(), right.M());
                pending_ += left.Estimate + right.Estimate;
                current_ = 0;
                Solve(left);
                Solve(right);
            }
        }
        current_ = 0;
        for (std::size_t i = 0; i < tail; ++i) {
            matches_.push_back({part.AHi + i, part.BHi + i});
        }
    }

    // The edit graph of a part for Myers' search: a[0, N) against b[0, M). The forward
    // search counts its diagonals k = x - y from (0, 0), the backward one j from the
    // diagonal Delta = N - M of (N, M).
    struct Graph {
        const std::uint32_t* A;
        const std::uint32_t* B;
        std::ptrdiff_t N;
        std::ptrdiff_t M;
        std::ptrdiff_t Delta;
        std::ptrdiff_t Rounds;  // the most rounds the search may take
    };
    static constexpr std::ptrdiff_t Unreached = -1;
    static constexpr std::ptrdiff_t Far = std::numeric_limits<std::ptrdiff_t>::max();

    // The largest x reached on diagonal k from (0, 0) with the edits of the rounds so far.
    std::ptrdiff_t& Forward(const Graph& graph, std::ptrdiff_t k) {
        return forward_[static_cast<std::size_t>(k + graph.Rounds)];
    }
    // The smallest x reached on diagonal Delta + j from (N, M).
    std::ptrdiff_t& Backward(const Graph& graph, std::ptrdiff_t j) {
        return backward_[static_cast<std::size_t>(j + graph.Rounds)];
    }

    // Myers' search from both corners of the part's edit graph for a point on a
    // shortest edit path (the end of a middle snake); the part is split there. False
    // when the search would cost more than MyersShare of a pass over the part (`pass`).
    bool SplitByMyers(const Part& part, double pass, Part& left, Part& right) {
        const auto n = static_cast<std::ptrdiff_t>(part.N());
        const auto m = static_cast<std::ptrdiff_t>(part.M());
        const double budget = MyersShare * pass + 2.0 * static_cast<double>(n + m);
        // Round d visits d + 1 diagonals each way, so the budget bounds the rounds.
        const std::ptrdiff_t rounds =
            std::min((n + m + 1) / 2 + 1, static_cast<std::ptrdiff_t>(std::sqrt(budget)) + 2);
        const Graph graph{a_.data() + part.ALo, b_.data() + part.BLo, n, m, n - m, rounds};
        forward_.assign(static_cast<std::size_t>(2 * rounds + 1), Unreached);
        backward_.assign(static_cast<std::size_t>(2 * rounds + 1), Far);
        double spent = static_cast<double>(2 * rounds);
        for (std::ptrdiff_t d = 0; d < rounds; ++d) {
            std::ptrdiff_t x = 0;
            std::ptrdiff_t k = 0;
            if (ForwardRound(graph, d, spent, x, k) || BackwardRound(graph, d, spent, x, k)) {
                Spend(spent);
                return SplitAt(part, x, x - k, left, right);
            }
            Spend(spent);
            if (spent_ > budget) {
                return false;
            }
            spent = 0;
        }
        return false;
    }

    // Round d of the forward search: each diagonal k reached with d edits, followed
    // along its matches. True, with the end (x, x - k) of the path, where it meets the
    // backward search (an odd Delta lets them meet only here). Adds the work to `spent`.
    bool ForwardRound(const Graph& graph, std::ptrdiff_t d, double& spent, std::ptrdiff_t& meetX,
                      std::ptrdiff_t& meetK) {
        const bool odd = (graph.Delta & 1) != 0;
        for (std::ptrdiff_t k = -d; k <= d; k += 2) {
            std::ptrdiff_t x = d == 0 ? 0 : Unreached;
            if (d > 0 && std::abs(k) <= d - 2) {
                x = Forward(graph, k);  // fewer edits reach at least this far
            }
            if (d > 0 && k > -d && Forward(graph, k - 1) != Unreached &&
                Forward(graph, k - 1) < graph.N) {
                x = std::max(x, Forward(graph, k - 1) + 1);  // one element of a left out
            }
            if (d > 0 && k < d && Forward(graph, k + 1) != Unreached &&
                Forward(graph, k + 1) - (k + 1) < graph.M) {
                x = std::max(x, Forward(graph, k + 1));  // one element of b left out
            }
            if (x == Unreached) {
                Forward(graph, k) = Unreached;
                continue;
            }
            const std::ptrdiff_t start = x;
            while (x < graph.N && x - k < graph.M && graph.A[x] == graph.B[x - k]) {
                ++x;
            }
            spent += static_cast<double>(1 + x - start);
            Forward(graph, k) = x;
            if (odd && std::abs(k - graph.Delta) <= d - 1 &&
                Backward(graph, k - graph.Delta) <= x) {
                meetX = x;
                meetK = k;
                return true;
            }
        }
        return false;
    }

    // Round d of the backward search, as ForwardRound from (N, M); with an even Delta
    // the searches meet here.
    bool BackwardRound(const Graph& graph, std::ptrdiff_t d, double& spent, std::ptrdiff_t& meetX,
                       std::ptrdiff_t& meetK) {
        const bool odd = (graph.Delta & 1) != 0;
        for (std::ptrdiff_t j = -d; j <= d; j += 2) {
            const std::ptrdiff_t k = graph.Delta + j;
            std::ptrdiff_t x = d == 0 ? graph.N : Far;
            if (d > 0 && std::abs(j) <= d - 2) {
                x = Backward(graph, j);
            }
            if (d > 0 && j < d && Backward(graph, j + 1) != Far && Backward(graph, j + 1) > 0) {
                x = std::min(x, Backward(graph, j + 1) - 1);
            }
            if (d > 0 && j > -d && Backward(graph, j - 1) != Far &&
                Backward(graph, j - 1) - (k - 1) > 0) {
                x = std::min(x, Backward(graph, j - 1));
            }
            if (x == Far) {
                Backward(graph, j) = Far;
                continue;
            }
            const std::ptrdiff_t start = x;
            while (x > 0 && x - k > 0 && graph.A[x - 1] == graph.B[x - k - 1]) {
                --x;
            }
            spent += static_cast<double>(1 + start - x);
            Backward(graph, j) = x;
            if (!odd && std::abs(k) <= d && Forward(graph, k) != Unreached &&
                x <= Forward(graph, k)) {
                meetX = x;
                meetK = k;
                return true;
            }
        }
        return false;
    }

    // Splits the part at the point (x, y) of its edit graph. False when that is one of
    // its corners, which gives no smaller parts: the part is left to the other search.
    static bool SplitAt(const Part& part, std::ptrdiff_t x, std::ptrdiff_t y, Part& left,
                        Part& right) {
        if (x + y == 0 || x + y == static_cast<std::ptrdiff_t>(part.N() + part.M())) {
            return false;
        }
        left = {part.ALo, part.ALo + static_cast<std::size_t>(x), part.BLo,
                part.BLo + static_cast<std::size_t>(y)};
        right = {left.AHi, part.AHi, left.BHi, part.BHi};
        return true;
    }

    Sides SidesOf(const Part& part) const {
        const std::uint32_t* a = a_.data() + part.ALo;
        const std::uint32_t* b = b_.data() + part.BLo;
        if (part.N() >= part.M()) {
            return {a, part.N(), b, part.M(), false};
        }
        return {b, part.M(), a, part.N(), true};
    }

    // Splits the part at the middle of its rows and at the point of x where the longest
    // common subsequences of the two halves, counted forwards and backwards, add up to
    // the most (Hirschberg). Its x is learned.
    void SplitByPasses(const Part& part, const Sides& sides, Part& left, Part& right) {
        const std::size_t middle = sides.M / 2;
        const auto backward = [&](bool side) {
            Pass(sides.N, sides.Y + sides.M - 1, sides.M - middle, -1, true, backwardBits_, nullptr,
                 workspaces_[1], side);
        };
        std::exception_ptr sideFailure;
        std::thread side;
        if (BitCost(sides.N, middle) >= ThreadedPass) {
            try {
                side = std::thread([&] {
                    try {
                        backward(true);
                    } catch (...) {
                        sideFailure = std::current_exception();
                    }
                });
            } catch (const std::system_error&) {
                // No thread to be had: both halves on this one.
            }
        }
        if (!side.joinable()) {
            backward(false);
        }
        try {
            Pass(sides.N, sides.Y, middle, 1, false, forwardBits_, nullptr, workspaces_[0], false);
        } catch (...) {
            if (side.joinable()) {
                side.join();
            }
            throw;
        }
        if (side.joinable()) {
            side.join();
            Spend(sideWork_.exchange(0));
        }
        if (sideFailure) {
            std::rethrow_exception(sideFailure);
        }
        // A zero bit i of forwardBits_ is one more element of the subsequence of x[0, i]
        // with the first rows; a zero bit i of backwardBits_ one more of x[n - 1 - i, n)
        // with the last rows.
        const std::size_t n = sides.N;
        std::ptrdiff_t score = static_cast<std::ptrdiff_t>(n - Ones(backwardBits_, n));
        std::ptrdiff_t best = score;
        std::size_t at = 0;
        for (std::size_t i = 0; i < n; ++i) {
            score += (BitAt(forwardBits_.data(), i) ? 0 : 1) -
                     (BitAt(backwardBits_.data(), n - 1 - i) ? 0 : 1);
            if (score > best) {
                best = score;
                at = i + 1;
            }
        }
        Spend(static_cast<double>(n));
        if (!sides.XIsB) {
            left = {part.ALo, part.ALo + at, part.BLo, part.BLo + middle};
        } else {
            left = {part.ALo, part.ALo + middle, part.BLo, part.BLo + at};
        }
        right = {left.AHi, part.AHi, left.BHi, part.BHi};
    }

    // The whole part by the bit-parallel program, its shorter side having at most 64
    // elements: the bits after every row are kept (at most 64 rows of x's length in
    // bits), and the subsequence is traced back through them.
    void SolveByBits(const Part& part) {
        const Sides sides = SidesOf(part);
        Learn(sides.X, sides.N);
        rowBits_.clear();
        Pass(sides.N, sides.Y, sides.M, 1, false, forwardBits_, &rowBits_, workspaces_[0], false);
        Forget();
        const std::size_t words = WordsFor(sides.N);
        traced_.clear();
        std::size_t i = sides.N;
        std::size_t j = sides.M;
        while (i > 0 && j > 0) {
            if (sides.X[i - 1] == sides.Y[j - 1]) {
                traced_.push_back({i - 1, j - 1});
                --i;
                --j;
            } else if (BitAt(rowBits_.data() + (j - 1) * words, i - 1)) {
                --i;  // x[i - 1] adds nothing to the subsequence of the first j rows
            } else {
                --j;
            }
        }
        for (auto found = traced_.rbegin(); found != traced_.rend(); ++found) {
            matches_.push_back(sides.XIsB ? Match{part.ALo + found->B, part.BLo + found->A}
                                          : Match{part.ALo + found->A, part.BLo + found->B});
        }
        Spend(static_cast<double>(sides.N + sides.M));
    }

    // Learns where each value stands in x[0, n): its positions, grouped by value, and a
    // mask of whole words for each value frequent enough that building its mask row by
    // row would cost more than keeping it (at most 64 such values).
    void Learn(const std::uint32_t* x, std::size_t n) {
        used_.clear();
        firsts_.clear();
        for (std::size_t p = 0; p < n; ++p) {
            std::int32_t& slot = slot_[x[p]];
            if (slot < 0) {
                slot = static_cast<std::int32_t>(used_.size());
                used_.push_back(x[p]);
                firsts_.push_back(0);
            }
            ++firsts_[static_cast<std::size_t>(slot)];
        }
        const std::size_t words = WordsFor(n);
        denseOf_.assign(used_.size(), -1);
        std::size_t dense = 0;
        std::size_t first = 0;
        for (std::size_t local = 0; local < used_.size(); ++local) {
            const std::size_t count = firsts_[local];
            if (count >= words) {
                denseOf_[local] = static_cast<std::int32_t>(dense++);
            }
            firsts_[local] = first;
            first += count;
        }
        firsts_.push_back(first);
        positions_.resize(n);
        cursor_.assign(firsts_.begin(), firsts_.end() - 1);
        for (std::size_t p = 0; p < n; ++p) {
            positions_[cursor_[static_cast<std::size_t>(slot_[x[p]])]++] = p;
        }
        for (Workspace& workspace : workspaces_) {
            workspace.DenseMasks.resize(dense * words);
        }
        Spend(static_cast<double>(n));
    }

    void Forget() {
        for (const std::uint32_t value : used_) {
            slot_[value] = -1;
        }
    }

    // The learned positions of one value as the bits of a mask (bit n - 1 - p for
    // position p when reversed).
    void SetBits(Word* mask, std::size_t local, std::size_t n, bool reversed, bool on) const {
        for (std::size_t q = firsts_[local]; q < firsts_[local + 1]; ++q) {
            const std::size_t bit = reversed ? n - 1 - positions_[q] : positions_[q];
            const Word one = Word{1} << (bit % WordBits);
            mask[bit / WordBits] = on ? mask[bit / WordBits] | one : mask[bit / WordBits] & ~one;
        }
    }

    // The equal pairs of the learned x and `count` rows (rows[0], rows[step], ...).
    double Pairs(const std::uint32_t* rows, std::size_t count, std::ptrdiff_t step) const {
        double pairs = 0;
        for (std::size_t r = 0; r < count; ++r) {
            const std::int32_t slot = slot_[rows[static_cast<std::ptrdiff_t>(r) * step]];
            if (slot >= 0) {
                const auto local = static_cast<std::size_t>(slot);
                pairs += static_cast<double>(firsts_[local + 1] - firsts_[local]);
            }
        }
        return pairs;
    }

    // The work of a pass by thresholds over `count` rows with `pairs` equal pairs, and
    // that of a pass by bits.
    static double ThresholdCost(double pairs, std::size_t n, std::size_t count) {
        return pairs * std::log2(static_cast<double>(std::min(n, count)) + 2.0);
    }
    static double BitCost(std::size_t n, std::size_t count) {
        return static_cast<double>(WordsFor(n)) * static_cast<double>(count);
    }

    // The work of one pass over all the rows of a part whose x is learned.
    double PassCost(const Sides& sides) {
        const double pairs = Pairs(sides.Y, sides.M, 1);
        Spend(static_cast<double>(sides.M));
        return std::min(ThresholdCost(pairs, sides.N, sides.M), BitCost(sides.N, sides.M));
    }

    // One pass over `count` rows (rows[0], rows[step], ...) against the learned x of n
    // elements: afterwards the zero bits of `bits` below bit i count the longest common
    // subsequence of x's first i elements (of its last i when reversed) with those rows.
    // With `store`, the bits after each row are appended to it. A pass on the `side`
    // thread counts its work apart, for the thread that reports the progress.
    void Pass(std::size_t n, const std::uint32_t* rows, std::size_t count, std::ptrdiff_t step,
              bool reversed, std::vector<Word>& bits, std::vector<Word>* store,
              Workspace& workspace, bool side) {
        const double searches = ThresholdCost(Pairs(rows, count, step), n, count);
        if (store == nullptr && searches < BitCost(n, count)) {
            PassByThresholds(n, rows, count, step, reversed, bits, workspace.Thresholds);
            Count(searches + static_cast<double>(count + WordsFor(n)), side);
        } else {
            PassByBits(n, rows, count, step, reversed, bits, store, workspace, side);
        }
    }

    void Count(double work, bool side) {
        if (side) {
            sideWork_.fetch_add(work, std::memory_order_relaxed);
        } else {
            Spend(work);
        }
    }

    // The pass by Hunt and Szymanski's thresholds, for few equal pairs: thresholds[k]
    // is the smallest position of x at which a common subsequence of length k + 1 with
    // the rows so far can end. Those positions are exactly the zero bits.
    void PassByThresholds(std::size_t n, const std::uint32_t* rows, std::size_t count,
                          std::ptrdiff_t step, bool reversed, std::vector<Word>& bits,
                          std::vector<std::size_t>& thresholds) const {
        thresholds.clear();
        const auto meet = [&thresholds](std::size_t position) {
            const auto at = std::lower_bound(thresholds.begin(), thresholds.end(), position);
            if (at == thresholds.end()) {
                thresholds.push_back(position);
            } else {
                *at = position;
            }
        };
        for (std::size_t r = 0; r < count; ++r) {
            const std::int32_t slot = slot_[rows[static_cast<std::ptrdiff_t>(r) * step]];
            if (slot < 0) {
                continue;
            }
            // The row's equal elements from the last to the first, so that one row adds
            // at most one element to each subsequence.
            const auto local = static_cast<std::size_t>(slot);
            if (reversed) {
                for (std::size_t q = firsts_[local]; q < firsts_[local + 1]; ++q) {
                    meet(n - 1 - positions_[q]);
                }
            } else {
                for (std::size_t q = firsts_[local + 1]; q > firsts_[local]; --q) {
                    meet(positions_[q - 1]);
                }
            }
        }
        bits.assign(WordsFor(n), ~Word{0});
        for (const std::size_t position : thresholds) {
            bits[position / WordBits] &= ~(Word{1} << (position % WordBits));
        }
    }

    // The pass by the bit-parallel program, one row after the other.
    void PassByBits(std::size_t n, const std::uint32_t* rows, std::size_t count,
                    std::ptrdiff_t step, bool reversed, std::vector<Word>& bits,
                    std::vector<Word>* store, Workspace& workspace, bool side) {
        std::vector<Word>& denseMasks = workspace.DenseMasks;
        std::array<std::vector<Word>, Rows>& scratch = workspace.Scratch;
        const std::size_t words = WordsFor(n);
        bits.assign(words, ~Word{0});
        std::fill(denseMasks.begin(), denseMasks.end(), Word{0});
        for (std::size_t local = 0; local < used_.size(); ++local) {
            if (denseOf_[local] >= 0) {
                SetBits(denseMasks.data() + static_cast<std::size_t>(denseOf_[local]) * words,
                        local, n, reversed, true);
            }
        }
        for (std::vector<Word>& rowMask : scratch) {
            rowMask.assign(words, 0);
        }
        Count(static_cast<double>(denseMasks.size() + words), side);
        // Without `store`, the rows that change something go four at a time, each one
        // word behind the one before it, so that four additions carry at once.
        const std::size_t group = store == nullptr && words >= Rows ? Rows : 1;
        std::array<const Word*, Rows> masks{};
        std::array<std::size_t, Rows> sparse{};
        std::size_t taken = 0;
        std::size_t built = 0;
        const auto run = [&] {
            if (taken == Rows) {
                AdvanceFour(bits.data(), masks, words);
            } else {
                for (std::size_t k = 0; k < taken; ++k) {
                    Advance(bits.data(), masks[k], words);
                }
            }
            for (std::size_t k = 0; k < built; ++k) {
                SetBits(scratch[k].data(), sparse[k], n, reversed, false);
            }
            Count(static_cast<double>(taken * words), side);
            taken = 0;
            built = 0;
        };
        for (std::size_t r = 0; r < count; ++r) {
            const std::int32_t slot = slot_[rows[static_cast<std::ptrdiff_t>(r) * step]];
            if (slot >= 0) {
                const auto local = static_cast<std::size_t>(slot);
                if (denseOf_[local] >= 0) {
                    masks[taken++] =
                        denseMasks.data() + static_cast<std::size_t>(denseOf_[local]) * words;
                } else {
                    SetBits(scratch[built].data(), local, n, reversed, true);
                    sparse[built] = local;
                    masks[taken++] = scratch[built++].data();
                }
                if (taken == group) {
                    run();
                }
            } else {
                Count(1.0, side);  // a value x lacks changes nothing
            }
            if (store != nullptr) {
                store->insert(store->end(), bits.begin(), bits.end());
            }
        }
        run();
    }

    static void Step(Word& bits, Word mask, Word& carry) {
        const Word old = bits;
        const Word matched = old & mask;
        Word sum = old + matched;
        Word out = sum < old ? 1 : 0;
        sum += carry;
        out |= sum < carry ? 1 : 0;
        bits = sum | (old - matched);
        carry = out;
    }

    // Four rows at once, row k on word w - k (words >= 4).
    static void AdvanceFour(Word* bits, const std::array<const Word*, Rows>& masks,
                            std::size_t words) {
        std::array<Word, Rows> carry{};
        for (std::size_t w = 0; w < Rows - 1; ++w) {
            for (std::size_t k = 0; k <= w; ++k) {
                Step(bits[w - k], masks[k][w - k], carry[k]);
            }
        }
        for (std::size_t w = Rows - 1; w < words; ++w) {
            Step(bits[w], masks[0][w], carry[0]);
            Step(bits[w - 1], masks[1][w - 1], carry[1]);
            Step(bits[w - 2], masks[2][w - 2], carry[2]);
            Step(bits[w - 3], masks[3][w - 3], carry[3]);
        }
        for (std::size_t w = words; w < words + Rows - 1; ++w) {
            for (std::size_t k = w - words + 1; k < Rows; ++k) {
                Step(bits[w - k], masks[k][w - k], carry[k]);
            }
        }
    }

    // One row: V' = (V + (V & M)) | (V & ~M), the addition carried across the words.
    static void Advance(Word* bits, const Word* mask, std::size_t words) {
        Word carry = 0;
        for (std::size_t w = 0; w < words; ++w) {
            Step(bits[w], mask[w], carry);
        }
    }

    static std::size_t Ones(const std::vector<Word>& bits, std::size_t n) {
        std::size_t ones = 0;
        for (std::size_t w = 0; w < n / WordBits; ++w) {
            ones += static_cast<std::size_t>(std::popcount(bits[w]));
        }
        if (n % WordBits != 0) {
            const Word low = (Word{1} << (n % WordBits)) - 1;
            ones += static_cast<std::size_t>(std::popcount(bits[n / WordBits] & low));
        }
        return ones;
    }

    // The progress: the work done against that done plus the bounds of the parts not
    // yet begun and what is left of the bound of the part under way.
    void Begin(const Part& part) {
        current_ = part.Estimate;
        pending_ -= current_;
        spent_ = 0;
    }

    void Spend(double work) {
        done_ += work;
        spent_ += work;
        if (progress_ && done_ >= nextReport_) {
            nextReport_ = done_ + ReportEvery;
            const double done = done_ + sideWork_.load(std::memory_order_relaxed);
            const double left = std::max(pending_, 0.0) + std::max(current_ - spent_, 0.0) -
                                sideWork_.load(std::memory_order_relaxed);
            share_ = std::max(share_, done / (done + std::max(left, 0.0)));
            progress_(share_);
        }
    }

    std::span<const std::uint32_t> a_;
    std::span<const std::uint32_t> b_;
    std::vector<std::int32_t> slot_;  // by value: its number among the learned ones, or -1
    const SearchProgress& progress_;
    std::vector<Match> matches_;

    std::vector<std::ptrdiff_t> forward_;
    std::vector<std::ptrdiff_t> backward_;

    std::vector<std::uint32_t> used_;  // the learned values, by their numbers
    std::vector<std::size_t> firsts_;  // where each one's positions begin
    std::vector<std::size_t> cursor_;
    std::vector<std::size_t> positions_;
    std::vector<std::int32_t> denseOf_;
    std::array<Workspace, 2> workspaces_;  // of the forward and the backward pass
    std::vector<Word> forwardBits_;
    std::vector<Word> backwardBits_;
    std::vector<Word> rowBits_;
    std::vector<Match> traced_;

    std::atomic<double> sideWork_{0};  // done on the side thread, not yet in done_
    double done_ = 0;
    double pending_ = 0;
    double current_ = 0;
    double spent_ = 0;
    double share_ = 0;
    double nextReport_ = ReportEvery;
};

}  // namespace

std::vector<Match> LongestCommonSubsequence(std::span<const std::uint32_t> a,
                                            std::span<const std::uint32_t> b, std::uint32_t symbols,
                                            const SearchProgress& progress) {
    return Search(a, b, symbols, progress).Run();
}

}  // namespace quorvane::analyze
