// The grid's quicksort on ranks (grid_sort_core.h), without its quadratic
// cases.
//
// A range is sorted in the array or in a tree.
//
// In the array, a pass is the plain loop. Once a pass over a range comes out
// lopsided (its smaller side holds less than a sixteenth), what remains knows
// its smallest and largest rank: exactly, from counts per rank (the census,
// which one range holds at a time), or else from the two extremes with their
// counts. A pass whose outcome they tell (no entry belongs before the pivot,
// or every entry does) is then done in O(1) with the swaps the plain loop
// would make. Runs of equal values, and columns where each pivot is the
// smallest or largest entry left, thus cost O(n) in all.
//
// A range that comes out lopsided again, with a smaller side of no more than
// one entry in TreeRatio, goes on in a tree: a treap over its entries in
// display order, each subtree knowing its size and its smallest and largest
// rank. There a pass costs O((s + 1) log n) for a smaller side of s entries:
//   - the entries that belong before the pivot are counted by descending only
//     into subtrees that hold both kinds;
//   - the smaller side is taken out of the tree, each entry with its place;
//   - what the loop does to the larger side follows from those places. The
//     loop keeps the entries that belong before the pivot in their order and
//     the others in a block behind them; each entry that goes before the pivot
//     turns that block by one (its first entry moves to its end). With few such
//     entries the turns are moves of single entries in the tree; with few
//     others the block is small and is turned as a whole.
// A pass with a larger smaller side goes back to the array, where the plain
// loop is faster; so do small ranges and ranges of one value.
//
// Every pass thus costs O(1) for its pivot, O(log n) for each entry of a
// smaller side it sends off in the tree, or O(n) in the array for a smaller
// side of at least n / TreeRatio entries. An entry sent off to a smaller side
// lands in a range at least halved, and at most log(n) / log(TreeRatio) times
// in one TreeRatio times smaller, so the whole sort is O(n log n).
#include "grid/grid_sort_core.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace grid::sortcore {

namespace {

constexpr int32_t Nil = -1;
// A pass in the tree costs about as much for each entry of its smaller side
// as the plain loop does for this many entries (measured on 100,000 rows).
constexpr int32_t TreeRatio = 2048;
// Ranges below this size get no census.
constexpr int32_t CensusMin = 64;

// A pass whose smaller side is small enough for the tree to do it faster
// than the plain loop.
bool TreeWorthIt(int32_t smaller, int32_t size)
{
    return (int64_t(smaller) + 1) * TreeRatio <= int64_t(size);
}

// A side of fewer than a sixteenth of the range's entries.
bool Lopsided(int32_t smaller, int32_t size)
{
    return int64_t(smaller) * 16 < int64_t(size);
}

struct Stats {
    int32_t min = 0, max = 0;
    int32_t nMin = 0, nMax = 0; // 0: not known
    void Add(int32_t k)
    {
        if (nMin == 0 && nMax == 0) {
            min = max = k;
            nMin = nMax = 1;
            return;
        }
        if (k < min) {
            min = k;
            nMin = 1;
        } else if (k == min) {
            ++nMin;
        }
        if (k > max) {
            max = k;
            nMax = 1;
        } else if (k == max) {
            ++nMax;
        }
    }
    // One entry of rank k leaves the range; an extreme that loses its last
    // entry becomes unknown.
    void Remove(int32_t k)
    {
        if (nMin > 0 && k == min)
            --nMin;
        if (nMax > 0 && k == max)
            --nMax;
    }
    bool AllEqual() const { return nMin > 0 && nMax > 0 && min == max; }
};

struct Node {
    int32_t left, right, size;
    uint32_t prio;
    int32_t key, entry; // the rank and the order entry it sorts
    int32_t min, max;   // ranks of the subtree
};

// Which entries belong before a pivot: ascending those of a rank below pg,
// descending those above.
struct Rule {
    bool ascending;
    int32_t pg;
    bool Before(int32_t k) const { return ascending ? k < pg : k > pg; }
    bool NoneBefore(const Node& n) const { return ascending ? n.min >= pg : n.max <= pg; }
    bool AllBefore(const Node& n) const { return ascending ? n.max < pg : n.min > pg; }
};

// Treaps of entries by position, in one pool of nodes.
class Treap {
public:
    explicit Treap(int32_t capacity)
        : nodes_(new Node[size_t(capacity)])
    {
        free_.reserve(size_t(capacity));
        spine_.reserve(size_t(capacity));
        path_.reserve(size_t(capacity));
    }

    Node& operator[](int32_t t) { return nodes_[size_t(t)]; }
    int32_t Size(int32_t t) const { return t == Nil ? 0 : nodes_[size_t(t)].size; }

    int32_t Make(int32_t key, int32_t entry)
    {
        int32_t t;
        if (!free_.empty()) {
            t = free_.back();
            free_.pop_back();
        } else {
            t = used_++;
        }
        seed_ ^= seed_ << 13;
        seed_ ^= seed_ >> 17;
        seed_ ^= seed_ << 5;
        nodes_[size_t(t)] = Node{Nil, Nil, 1, seed_, key, entry, key, key};
        return t;
    }
    void Release(int32_t t) { free_.push_back(t); }

    // A node on its own again, keeping its priority.
    void Detach(int32_t t)
    {
        Node& n = nodes_[size_t(t)];
        n.left = n.right = Nil;
        Pull(t);
    }

    void Pull(int32_t t)
    {
        Node& n = nodes_[size_t(t)];
        n.size = 1;
        n.min = n.max = n.key;
        for (const int32_t c : {n.left, n.right}) {
            if (c == Nil)
                continue;
            const Node& k = nodes_[size_t(c)];
            n.size += k.size;
            n.min = std::min(n.min, k.min);
            n.max = std::max(n.max, k.max);
        }
    }

    // The first `count` entries of t in a, the rest in b.
    void Split(int32_t t, int32_t count, int32_t& a, int32_t& b)
    {
        if (t == Nil) {
            a = b = Nil;
            return;
        }
        Node& n = nodes_[size_t(t)];
        if (Size(n.left) >= count) {
            Split(n.left, count, a, n.left);
            b = t;
        } else {
            Split(n.right, count - Size(n.left) - 1, n.right, b);
            a = t;
        }
        Pull(t);
    }

    int32_t Merge(int32_t a, int32_t b)
    {
        if (a == Nil)
            return b;
        if (b == Nil)
            return a;
        if (nodes_[size_t(a)].prio > nodes_[size_t(b)].prio) {
            nodes_[size_t(a)].right = Merge(nodes_[size_t(a)].right, b);
            Pull(a);
            return a;
        }
        nodes_[size_t(b)].left = Merge(a, nodes_[size_t(b)].left);
        Pull(b);
        return b;
    }

    // A tree of count entries in their order, in O(count).
    int32_t Build(const int32_t* order, const int32_t* keys, int32_t count)
    {
        spine_.clear();
        for (int32_t i = 0; i < count; ++i) {
            const int32_t t = Make(keys[i], order[i]);
            int32_t below = Nil;
            while (!spine_.empty() && nodes_[size_t(spine_.back())].prio < nodes_[size_t(t)].prio) {
                below = spine_.back();
                spine_.pop_back();
                Pull(below); // its subtree is complete
            }
            nodes_[size_t(t)].left = below;
            if (!spine_.empty())
                nodes_[size_t(spine_.back())].right = t;
            spine_.push_back(t);
        }
        for (auto it = spine_.rbegin(); it != spine_.rend(); ++it)
            Pull(*it);
        return spine_.empty() ? Nil : spine_.front();
    }

    // Exchanges the entries at two positions of t.
    void SwapEntries(int32_t t, int32_t i, int32_t j)
    {
        Node& a = nodes_[size_t(Walk(t, i, spine_))];
        Node& b = nodes_[size_t(Walk(t, j, path_))];
        std::swap(a.key, b.key);
        std::swap(a.entry, b.entry);
        PullPath(spine_);
        PullPath(path_);
    }

    // Puts a lone node in at a position of t.
    int32_t Insert(int32_t t, int32_t pos, int32_t node)
    {
        if (t == Nil)
            return node;
        Node& n = nodes_[size_t(t)];
        if (nodes_[size_t(node)].prio > n.prio) {
            Split(t, pos, nodes_[size_t(node)].left, nodes_[size_t(node)].right);
            Pull(node);
            return node;
        }
        const int32_t l = Size(n.left);
        if (pos <= l)
            n.left = Insert(n.left, pos, node);
        else
            n.right = Insert(n.right, pos - l - 1, node);
        Pull(t);
        return t;
    }

    // Takes the first (or last) node out of t; returns what is left.
    int32_t PopEnd(int32_t t, bool first, int32_t& node)
    {
        spine_.clear();
        int32_t parent = Nil;
        int32_t n = t;
        for (;;) {
            const int32_t next = first ? nodes_[size_t(n)].left : nodes_[size_t(n)].right;
            if (next == Nil)
                break;
            spine_.push_back(n);
            parent = n;
            n = next;
        }
        node = n;
        const int32_t child = first ? nodes_[size_t(n)].right : nodes_[size_t(n)].left;
        if (parent == Nil)
            return child;
        (first ? nodes_[size_t(parent)].left : nodes_[size_t(parent)].right) = child;
        PullPath(spine_);
        return t;
    }

    // The node at a position of t.
    int32_t At(int32_t t, int32_t pos) { return Walk(t, pos, path_); }

    // The entries of t that belong before the pivot; -1 once more subtrees
    // than the budget allows had to be looked into.
    int32_t CountBefore(int32_t t, const Rule& rule, int32_t& budget) const
    {
        if (t == Nil)
            return 0;
        const Node& n = nodes_[size_t(t)];
        if (rule.NoneBefore(n))
            return 0;
        if (rule.AllBefore(n))
            return n.size;
        if (--budget < 0)
            return -1;
        const int32_t l = CountBefore(n.left, rule, budget);
        if (l < 0)
            return -1;
        const int32_t r = CountBefore(n.right, rule, budget);
        if (r < 0)
            return -1;
        return l + r + (rule.Before(n.key) ? 1 : 0);
    }

    // Takes the entries that belong before the pivot (takeBefore) or the
    // others out of t, in their order, with each one's position in t plus
    // offset; returns what is left.
    int32_t Extract(int32_t t, int32_t offset, const Rule& rule, bool takeBefore, std::vector<int32_t>& taken,
                    std::vector<int32_t>& at)
    {
        if (t == Nil)
            return Nil;
        Node& n = nodes_[size_t(t)];
        if (takeBefore ? rule.NoneBefore(n) : rule.AllBefore(n))
            return t;
        if (takeBefore ? rule.AllBefore(n) : rule.NoneBefore(n)) {
            TakeAll(t, offset, taken, at);
            return Nil;
        }
        const int32_t leftSize = Size(n.left);
        const int32_t l = Extract(n.left, offset, rule, takeBefore, taken, at);
        const bool take = rule.Before(n.key) == takeBefore;
        if (take) {
            taken.push_back(t);
            at.push_back(offset + leftSize);
        }
        const int32_t r = Extract(n.right, offset + leftSize + 1, rule, takeBefore, taken, at);
        if (take)
            return Merge(l, r);
        n.left = l;
        n.right = r;
        Pull(t);
        return t;
    }

    // Writes t's entries to order[pos..] and keys[pos..] and frees its
    // nodes.
    void Flatten(int32_t t, int32_t* order, int32_t* keys, int32_t pos)
    {
        while (t != Nil) {
            const Node& n = nodes_[size_t(t)];
            Flatten(n.left, order, keys, pos);
            pos += Size(n.left);
            order[pos] = n.entry;
            keys[pos] = n.key;
            ++pos;
            Release(t);
            t = n.right;
        }
    }

private:
    // The node at a position, with the nodes above it in path.
    int32_t Walk(int32_t t, int32_t pos, std::vector<int32_t>& path) const
    {
        path.clear();
        for (;;) {
            path.push_back(t);
            const Node& n = nodes_[size_t(t)];
            const int32_t l = Size(n.left);
            if (pos < l) {
                t = n.left;
            } else if (pos == l) {
                return t;
            } else {
                pos -= l + 1;
                t = n.right;
            }
        }
    }

    void PullPath(const std::vector<int32_t>& path)
    {
        for (auto it = path.rbegin(); it != path.rend(); ++it)
            Pull(*it);
    }

    void TakeAll(int32_t t, int32_t offset, std::vector<int32_t>& taken, std::vector<int32_t>& at)
    {
        while (t != Nil) {
            const Node& n = nodes_[size_t(t)];
            TakeAll(n.left, offset, taken, at);
            offset += Size(n.left);
            taken.push_back(t);
            at.push_back(offset);
            ++offset;
            t = n.right;
        }
    }

    std::unique_ptr<Node[]> nodes_; // not initialised: nodes are made on demand
    int32_t used_ = 0;
    std::vector<int32_t> free_;
    std::vector<int32_t> spine_, path_; // scratch: the spine of a build, paths
    uint32_t seed_ = 2463534242u;
};

// Counts per rank of the entries of one range, which tell its smallest and
// largest rank exactly. The range only loses entries, so its smallest rank
// only grows and its largest only falls: finding them again costs the ranks
// passed over, no more than the range's span in all.
class Census {
public:
    Census(int32_t low, int32_t high)
        : low_(low), count_(size_t(int64_t(high) - low + 1), 0)
    {
    }

    // Takes the entries of a range (the census must be empty).
    void Take(const int32_t* keys, int32_t count)
    {
        lo_ = int32_t(count_.size()) - 1;
        hi_ = 0;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t k = keys[i] - low_;
            ++count_[size_t(k)];
            lo_ = std::min(lo_, k);
            hi_ = std::max(hi_, k);
        }
    }
    void Remove(int32_t key) { --count_[size_t(key - low_)]; }
    void RemoveAll(const int32_t* keys, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            Remove(keys[i]);
    }
    // Of a census that is not empty.
    int32_t Min()
    {
        while (count_[size_t(lo_)] == 0)
            ++lo_;
        return lo_ + low_;
    }
    int32_t Max()
    {
        while (count_[size_t(hi_)] == 0)
            --hi_;
        return hi_ + low_;
    }

private:
    int32_t low_;
    std::vector<int32_t> count_;
    int32_t lo_ = 0, hi_ = 0;
};

class RankSorter {
public:
    RankSorter(int32_t* order, int32_t* keys, int32_t from, int32_t to, bool ascending, int32_t lone)
        : order_(order), keys_(keys), base_(from), ascending_(ascending), lone_(lone)
    {
        const int32_t n = to - from + 1;
        // Every side is pushed only while a smaller one is worked on, so the
        // stack holds at most about log2(n) ranges.
        stack_.reserve(80);
        if (n >= TreeRatio) {
            tree_ = std::make_unique<Treap>(n);
            taken_.reserve(size_t(n));
            at_.reserve(size_t(n));
        }
        if (n >= CensusMin) {
            const auto [low, high] = std::minmax_element(keys, keys + n);
            if (int64_t(*high) - *low < 4 * int64_t(n))
                census_ = std::make_unique<Census>(*low, *high);
        }
        stack_.push_back(Task{from, to, false, Nil, false, Stats{}});
    }

    void Run()
    {
        while (!stack_.empty()) {
            const Task t = stack_.back();
            stack_.pop_back();
            if (t.tree)
                RunTree(t);
            else
                RunArray(t);
        }
    }

private:
    struct Task {
        int32_t from, to;
        bool tree;
        int32_t root;  // tree: its entries
        bool counted;  // array: stats are kept
        Stats stats;
        bool census = false; // array: the census counts its entries
    };

    int32_t& Key(int32_t pos) { return keys_[pos - base_]; }
    void SwapAt(int32_t a, int32_t b)
    {
        std::swap(order_[a], order_[b]);
        std::swap(keys_[a - base_], keys_[b - base_]);
    }
    int32_t PivotRank(int32_t pf) const { return pf == lone_ ? pf + 1 : pf; }

    Stats Count(int32_t a, int32_t b)
    {
        Stats st;
        for (int32_t i = a; i <= b; ++i)
            st.Add(Key(i));
        return st;
    }

    void Push(Task t)
    {
        if (t.from >= t.to) {
            // Nothing to sort: a tree gives back its entry, the census its
            // count.
            if (t.tree)
                Unload(t.root, t.from);
            if (t.census)
                ReleaseCensus(t);
            return;
        }
        stack_.push_back(t);
    }

    // Writes a tree's entries to the array from position from on.
    void Unload(int32_t root, int32_t from)
    {
        if (root != Nil)
            tree_->Flatten(root, order_ + from, &Key(from), 0);
    }

    // Writes the entry of node t to a position and frees the node.
    void Place(int32_t pos, int32_t t)
    {
        const Node& n = (*tree_)[t];
        order_[pos] = n.entry;
        Key(pos) = n.key;
        tree_->Release(t);
    }

    void RunArray(const Task& task)
    {
        int32_t a = task.from;
        int32_t b = task.to;
        bool counted = task.counted;
        bool census = task.census;
        Stats st = task.stats;
        while (a < b) {
            SwapAt(a, Middle(a, b));
            const int32_t pf = Key(a);
            const int32_t pg = PivotRank(pf);

            if (census || counted) {
                // The smallest and largest rank among the other entries,
                // when the census or the counts tell them.
                bool noneBefore, allBefore;
                if (census) {
                    census_->Remove(pf); // the pivot leaves whatever the pass gives
                    const int32_t lo = census_->Min();
                    const int32_t hi = census_->Max();
                    noneBefore = ascending_ ? lo >= pg : hi <= pg;
                    allBefore = ascending_ ? hi < pg : lo > pg;
                } else {
                    const bool minKnown = st.nMin > 0 && !(pf == st.min && st.nMin == 1);
                    const bool maxKnown = st.nMax > 0 && !(pf == st.max && st.nMax == 1);
                    if (ascending_) {
                        noneBefore = minKnown && st.min >= pg;
                        allBefore = maxKnown && st.max < pg;
                    } else {
                        noneBefore = maxKnown && st.max <= pg;
                        allBefore = minKnown && st.min > pg;
                    }
                    if (noneBefore || allBefore)
                        st.Remove(pf);
                }
                if (noneBefore) {
                    // The loop moves nothing and the pivot stays first.
                    ++a;
                    continue;
                }
                if (allBefore) {
                    // Each entry is swapped with itself; the pivot goes last.
                    SwapAt(a, b);
                    --b;
                    continue;
                }
            }

            // The plain loop.
            Stats left, right;
            int32_t last = a;
            if (counted) {
                for (int32_t j = a + 1; j <= b; ++j) {
                    const int32_t v = Key(j);
                    if (ascending_ ? v < pg : v > pg) {
                        ++last;
                        SwapAt(last, j);
                        left.Add(v);
                    } else {
                        right.Add(v);
                    }
                }
            } else {
                for (int32_t j = a + 1; j <= b; ++j) {
                    const int32_t v = Key(j);
                    if (ascending_ ? v < pg : v > pg) {
                        ++last;
                        SwapAt(last, j);
                    }
                }
            }
            SwapAt(a, last);

            Task l{a, last - 1, false, Nil, counted, left};
            Task g{last + 1, b, false, Nil, counted, right};
            const bool leftLarger = l.to - l.from > g.to - g.from;
            Task& large = leftLarger ? l : g;
            Task& small = leftLarger ? g : l;
            const int32_t size = b - a + 1;
            const int32_t smallSize = small.to - small.from + 1;
            const bool lopsided = Lopsided(smallSize, size);
            if (census) {
                // The census follows the larger side. (Its passes are never
                // one-sided: the census foretells those.)
                census_->RemoveAll(&Key(small.from), smallSize);
                large.census = true;
                if (TreeWorthIt(smallSize, size) && census_->Min() != census_->Max()) {
                    // Lopsided and not for equal values: the larger side goes
                    // on in the tree.
                    ReleaseCensus(large);
                    ToTree(large);
                }
            } else if (lopsided) {
                if (!counted) {
                    // What remains is likely to be lopsided again: count
                    // its extremes, so that passes they decide take no loop.
                    large.counted = true;
                    large.stats = Count(large.from, large.to);
                    TakeCensus(large);
                } else if (TreeWorthIt(smallSize, size) && !large.stats.AllEqual()) {
                    // Lopsided again, and not for equal values: the larger
                    // side goes on in the tree.
                    ToTree(large);
                }
            }
            // The two sides are independent: keep the smaller at hand and
            // the larger on the stack, so the stack stays short.
            Push(large);
            a = small.from;
            b = small.to;
            counted = small.counted;
            census = small.census;
            st = small.stats;
        }
        if (census) {
            if (a == b)
                census_->Remove(Key(a));
            censusBusy_ = false;
        }
    }

    // A range with counts takes the census when it is free and the range's
    // ranks lie close enough together for its scans.
    void TakeCensus(Task& t)
    {
        const int32_t size = t.to - t.from + 1;
        if (!census_ || censusBusy_ || size < CensusMin || int64_t(t.stats.max) - t.stats.min > 8 * int64_t(size))
            return;
        census_->Take(&Key(t.from), size);
        censusBusy_ = true;
        t.census = true;
        t.counted = false;
    }

    void ReleaseCensus(Task& t)
    {
        census_->RemoveAll(&Key(t.from), t.to - t.from + 1);
        censusBusy_ = false;
        t.census = false;
    }

    void ToTree(Task& t)
    {
        t.tree = true;
        t.counted = false;
        if (t.from < t.to)
            t.root = tree_->Build(order_ + t.from, &Key(t.from), t.to - t.from + 1);
    }

    // Back to the array for the plain loop.
    void ToArray(int32_t from, int32_t to, int32_t root, bool allEqual)
    {
        Stats st;
        if (allEqual) {
            st.min = st.max = (*tree_)[root].key;
            st.nMin = st.nMax = to - from + 1;
        }
        Unload(root, from);
        Push(Task{from, to, false, Nil, allEqual, st});
    }

    void RunTree(const Task& task)
    {
        Treap& tr = *tree_;
        int32_t from = task.from;
        int32_t to = task.to;
        int32_t root = task.root;
        while (from < to) {
            const int32_t size = to - from + 1;
            const bool allEqual = tr[root].min == tr[root].max;
            if (size < TreeRatio || allEqual) {
                ToArray(from, to, root, allEqual);
                return;
            }
            const int32_t mid = Middle(from, to) - from;
            const int32_t pf = tr[tr.At(root, mid)].key;
            const Rule rule{ascending_, PivotRank(pf)};
            // How many of the other entries belong before the pivot (the
            // pivot itself does only as the lone rank, ascending).
            int32_t budget = 64 * (size / TreeRatio + 1);
            int32_t before = tr.CountBefore(root, rule, budget);
            if (before > 0 && rule.Before(pf))
                --before;
            const int32_t after = size - 1 - before;
            if (before < 0 || !TreeWorthIt(std::min(before, after), size)) {
                ToArray(from, to, root, false);
                return;
            }

            // The pivot is swapped with the first entry and leaves the tree,
            // unless every entry goes before it: then it goes last.
            tr.SwapEntries(root, 0, mid);
            int32_t pivot;
            if (before == 0) {
                // A one-sided pass moves nothing else.
                root = tr.PopEnd(root, true, pivot);
                Place(from++, pivot);
                continue;
            }
            if (after == 0) {
                tr.SwapEntries(root, 0, size - 1);
                root = tr.PopEnd(root, false, pivot);
                Place(to--, pivot);
                continue;
            }
            int32_t rest = tr.PopEnd(root, true, pivot);
            taken_.clear();
            at_.clear();

            if (before <= after) {
                // Few entries go before the pivot.
                rest = tr.Extract(rest, 0, rule, true, taken_, at_);
                // Each one turns the block of the other entries met before
                // it: the block's first entry moves to its end.
                for (int32_t i = 0; i < before; ++i) {
                    const int32_t block = at_[size_t(i)] - i;
                    if (block < 2)
                        continue;
                    int32_t first;
                    rest = tr.PopEnd(rest, true, first);
                    tr.Detach(first);
                    rest = tr.Insert(rest, block - 1, first);
                }
                // The left side: the last of them at the front, then the
                // others in their order; the pivot after them.
                if (before > 0) {
                    Place(from, taken_[size_t(before - 1)]);
                    for (int32_t i = 0; i + 1 < before; ++i)
                        Place(from + 1 + i, taken_[size_t(i)]);
                }
                Place(from + before, pivot);
                if (before > 1) {
                    Push(Task{from + before + 1, to, true, rest, false, Stats{}});
                    Push(Task{from, from + before - 1, false, Nil, false, Stats{}});
                    return;
                }
                from += before + 1;
                root = rest;
            } else {
                // Few entries stay behind the pivot.
                rest = tr.Extract(rest, 0, rule, false, taken_, at_);
                // Those that go before keep their order, but the last of
                // them is swapped to the front.
                if (before > 1) {
                    int32_t last;
                    rest = tr.PopEnd(rest, false, last);
                    tr.Detach(last);
                    rest = tr.Insert(rest, 0, last);
                }
                // The block of the others, turned once for each entry that
                // went before the pivot after it had entries.
                int32_t block = Nil;
                for (int32_t j = 0; j < after; ++j) {
                    if (j > 0) {
                        const int32_t turns = (at_[size_t(j)] - at_[size_t(j - 1)] - 1) % j;
                        if (turns > 0) {
                            int32_t head, tail;
                            tr.Split(block, turns, head, tail);
                            block = tr.Merge(tail, head);
                        }
                    }
                    tr.Detach(taken_[size_t(j)]);
                    block = tr.Merge(block, taken_[size_t(j)]);
                }
                if (after > 0) {
                    const int32_t turns = (size - 2 - at_[size_t(after - 1)]) % after;
                    if (turns > 0) {
                        int32_t head, tail;
                        tr.Split(block, turns, head, tail);
                        block = tr.Merge(tail, head);
                    }
                }
                Place(from + before, pivot);
                Unload(block, from + before + 1);
                if (after > 1) {
                    Push(Task{from, from + before - 1, true, rest, false, Stats{}});
                    Push(Task{from + before + 1, to, false, Nil, false, Stats{}});
                    return;
                }
                to = from + before - 1;
                root = rest;
            }
        }
        if (from == to)
            Unload(root, from);
    }

    int32_t* order_;
    int32_t* keys_;
    int32_t base_;
    bool ascending_;
    int32_t lone_;
    std::vector<Task> stack_;
    std::unique_ptr<Treap> tree_;
    std::vector<int32_t> taken_, at_;
    std::unique_ptr<Census> census_; // used by one range at a time
    bool censusBusy_ = false;
};

} // namespace

void QuickSortRanks(int32_t* order, int32_t* keys, int32_t from, int32_t to, bool ascending, int32_t lone)
{
    if (from >= to)
        return;
    RankSorter(order, keys, from, to, ascending, lone).Run();
}

} // namespace grid::sortcore
