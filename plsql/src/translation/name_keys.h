// Keys of names as the target compares them: folded to lower case (ASCII;
// the translation runs in the C locale, where that is all tolower does),
// made in a scratch string that is reused, so that a walk over every token
// allocates nothing; and tables of such keys that look a name up as it is
// written, hashed on its folded bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Each byte folded: the names of a run are folded byte by byte so often
// that one load serves better than a test of the range.
inline constexpr std::array<char, 256> kFoldedBytes = [] {
  std::array<char, 256> folded{};
  for (int b = 0; b < 256; ++b) folded[size_t(b)] = char(b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b);
  return folded;
}();
inline char foldAscii(char c) { return kFoldedBytes[static_cast<unsigned char>(c)]; }

// Whether two texts are equal ignoring ASCII case.
inline bool sameFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (foldAscii(a[i]) != foldAscii(b[i])) return false;
  return true;
}

// A set of names held as bits of their folded hashes and nothing else:
// whether a name may be one of them costs a hash and a bit's test (a name
// of another hash is not), and a name is added at the same cost.
class NameFilter {
 public:
  // A name's text, read up to its end.
  void insert(const char* name) {
    uint32_t hash = kSeed;
    for (size_t i = 0; i < kHashed && name[i]; ++i) hash = step(hash, name[i]);
    set(bitOf(hash));
  }
  bool mayHold(std::string_view name) const {
    uint32_t hash = kSeed;
    for (size_t i = 0; i < name.size() && i < kHashed; ++i) hash = step(hash, name[i]);
    size_t bit = bitOf(hash);
    return bits_[bit / 64] >> (bit % 64) & 1;
  }

 private:
  static constexpr size_t kBits = size_t(1) << 16;
  // The first 12 bytes, folded, are hashed: most names differ there.
  static constexpr size_t kHashed = 12;
  static constexpr uint32_t kSeed = 2166136261u;
  static uint32_t step(uint32_t hash, char c) { return (hash ^ static_cast<unsigned char>(foldAscii(c))) * 16777619u; }
  static size_t bitOf(uint32_t hash) { return (hash ^ hash >> 16) & (kBits - 1); }
  void set(size_t bit) { bits_[bit / 64] |= uint64_t(1) << (bit % 64); }
  std::array<uint64_t, kBits / 64> bits_{};
};

// Names looked up as they are written, ignoring case, without a folded
// copy: an open-addressing table hashed on the folded bytes. Each name has
// an index, the order of its first insertion.
class FoldedIndex {
 public:
  // The name's index, added when it is new.
  int insert(std::string_view name) {
    if (filter_.empty()) filter_.assign(kFilterWords, 0);
    size_t sign = signature(name);
    filter_[sign / 64] |= uint64_t(1) << (sign % 64);
    if ((names_.size() + 1) * 2 > slots_.size()) grow();
    uint64_t hash = hashOf(name);
    size_t at = probe(name, hash);
    if (slots_[at] < 0) {
      slots_[at] = static_cast<int>(names_.size());
      names_.push_back({folded(name), hash});
    }
    return slots_[at];
  }
  // The index of a name, or -1. Most words are turned away by their
  // length and first and last letters before they are hashed.
  // The turning away is inline in every caller, the probe is not: most
  // words never reach it.
  [[gnu::always_inline]] int find(std::string_view name) const {
    if (names_.empty()) return -1;
    size_t sign = signature(name);
    if (!(filter_[sign / 64] >> (sign % 64) & 1)) return -1;
    return findHashed(name);
  }
  [[gnu::always_inline]] bool holds(std::string_view name) const { return find(name) >= 0; }
  bool empty() const { return names_.empty(); }
  size_t size() const { return names_.size(); }
  // A name by its index, folded.
  const std::string& name(int index) const { return names_[size_t(index)].text; }

 private:
  struct Name {
    std::string text;
    uint64_t hash;
  };

 public:
  // A name's hash, which other tables of such names take too: eight bytes
  // at a time, each with bit 5 set, which makes a letter's two cases
  // alike; the few other bytes it makes alike are told apart by the
  // comparison of the probe.
  static uint64_t hashOf(std::string_view name) {
    static constexpr uint64_t kCases = 0x2020202020202020ull, kMix = 0x9E3779B97F4A7C15ull;
    uint64_t hash = 1469598103934665603ull ^ name.size();
    const char* p = name.data();
    size_t left = name.size();
    for (; left >= 8; p += 8, left -= 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      hash = (hash ^ (word | kCases)) * kMix;
      hash ^= hash >> 29;
    }
    if (left) {
      uint64_t word = 0;
      for (size_t i = 0; i < left; ++i) word |= uint64_t(static_cast<unsigned char>(p[i]) | 0x20) << (8 * i);
      hash = (hash ^ word) * kMix;
      hash ^= hash >> 29;
    }
    return hash ^ hash >> 32;
  }

 private:
  static constexpr size_t kFilterWords = (size_t(1) << 15) / 64;
  static size_t signature(std::string_view name) {
    if (name.empty()) return 0;
    // A letter's two cases differ in bit 5 alone, which the mask drops.
    return (name.size() & 31) << 10 | size_t(static_cast<unsigned char>(name.front()) & 31) << 5 |
           size_t(static_cast<unsigned char>(name.back()) & 31);
  }
  [[gnu::noinline]] int findHashed(std::string_view name) const { return slots_[probe(name, hashOf(name))]; }
  std::vector<uint64_t> filter_;
  static std::string folded(std::string_view name) {
    std::string text(name);
    for (char& c : text) c = foldAscii(c);
    return text;
  }
  // Whether a name is the folded text of an entry: only the name's bytes
  // need folding.
  static bool matchesFolded(std::string_view entry, std::string_view name) {
    if (entry.size() != name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
      if (entry[i] != foldAscii(name[i])) return false;
    return true;
  }
  size_t probe(std::string_view name, uint64_t hash) const {
    size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      int index = slots_[at];
      if (index < 0) return at;
      const Name& entry = names_[size_t(index)];
      if (entry.hash == hash && matchesFolded(entry.text, name)) return at;
    }
  }
  void grow() {
    slots_.assign(slots_.empty() ? 16 : slots_.size() * 2, -1);
    size_t mask = slots_.size() - 1;
    for (size_t i = 0; i < names_.size(); ++i) {
      size_t at = names_[i].hash & mask;
      while (slots_[at] >= 0) at = (at + 1) & mask;
      slots_[at] = static_cast<int>(i);
    }
  }
  std::vector<int> slots_;
  std::vector<Name> names_;
};

// Folds `from` into the scratch string and returns it.
inline std::string_view foldInto(std::string& scratch, std::string_view from) {
  scratch.resize(from.size());
  for (size_t i = 0; i < from.size(); ++i) scratch[i] = foldAscii(from[i]);
  return scratch;
}

// The key of a routine as a call names it: the part after the last dot,
// folded, without double quotes. Valid until the next call.
class RoutineKey {
 public:
  std::string_view of(const char* text) {
    if (!text) return {};
    const char* start = text;
    bool quotes = false;
    const char* p = text;
    for (; *p; ++p) {
      if (*p == '.') start = p + 1;
      else if (*p == '"') quotes = true;
    }
    std::string_view key;
    if (!quotes) {
      key = foldInto(scratch_, std::string_view(start, size_t(p - start)));
    } else {
      scratch_.clear();
      for (const char* q = start; *q; ++q)
        if (*q != '"') scratch_ += foldAscii(*q);
      key = scratch_;
    }
    return key;
  }

 private:
  std::string scratch_;
};

// The bytes a dotted name's parts are split at or end with.
inline constexpr std::array<bool, 256> kNamePartStops = [] {
  std::array<bool, 256> stops{};
  stops[0] = stops[size_t('.')] = stops[size_t('"')] = true;
  return stops;
}();

// The last part of a dotted name as written (dots inside double quotes do
// not count, the quotes stay).
inline std::string_view lastPartOf(const char* text) {
  if (!text) return {};
  const char* start = text;
  bool quoted = false;
  const char* p = text;
  for (;; ++p) {
    // Most bytes are none of the three: one test passes them.
    while (!kNamePartStops[static_cast<unsigned char>(*p)]) ++p;
    if (!*p) break;
    if (*p == '"') quoted = !quoted;
    else if (!quoted) start = p + 1;
  }
  return std::string_view(start, size_t(p - start));
}
