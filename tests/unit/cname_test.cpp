// cname_test.cpp: the C names of predicates: the encoding table, full-width forms,
// names with no ASCII form, and the buffer protocol of _Pbf_cname.
#include <string>
#include <vector>

#include "bf_cname.h"
#include "engine_fixture.h"
#include "m1.h"

namespace {

class CNameTest : public EngineTest {};

// Works in two passes: a call without a buffer gives the length without the end mark, then a
// buffer of that length plus one is filled. Both calls must return the same number. The buffer
// starts as question marks, so a missing end mark shows.
std::string cname(const std::vector<uint16_t> &codes, long arity) {
  CELL atom = _Pmfindks(codes.data(), long(codes.size()));
  long n = _Pbf_cname(atom, arity, nullptr, 0);
  std::string out(size_t(n) + 1, '?');
  EXPECT_EQ(_Pbf_cname(atom, arity, out.data(), n + 1), n);
  EXPECT_EQ(out[size_t(n)], '\0');
  out.resize(size_t(n));
  return out;
}

std::vector<uint16_t> ascii(const std::string &text) { return {text.begin(), text.end()}; }

TEST_F(CNameTest, TableOfNames) {
  struct Row {
    const char *name;
    long arity;
    const char *want;
  };
  // A C name is an underscore, the arity, then the characters. Letters, digits and underscore
  // stay, a dollar becomes an underscore, and others become three letters, with one Z before the
  // first of them: a+b with arity 1 gives _1, a, Z, cLf, b.
  const Row rows[] = {
      {"=", 2, "_2ZcLH"},         {"==", 2, "_2ZcLHcLH"}, {"=..", 2, "_2ZcLHclCclC"},
      {"<", 2, "_2ZcLI"},         {"=<", 2, "_2ZcLHcLI"}, {"\\+", 1, "_1ZcLOcLf"},
      {"-", 2, "_2ZcLF"},         {"!", 0, "_0Zclf"},     {"is", 2, "_2is"},
      {"$version", 2, "_2_version"}, {"a+b", 1, "_1aZcLfb"}, {"$abc", 1, "_1_abc"},
      {"foo", 0, "_0foo"},        {"", 3, "_3"},          {"x", 65535, "_65535x"},
      {"A_9", 1, "_1A_9"},        {"//", 2, "_2ZclPclP"},
  };
  for (const Row &r : rows) EXPECT_EQ(cname(ascii(r.name), r.arity), r.want) << r.name;
}

TEST_F(CNameTest, FullWidthFormsAreWrittenAsTheirAsciiForms) {
  EXPECT_EQ(cname({1333, 1334}, 1), "_1AB") << "full-width A and B";
  EXPECT_EQ(cname({1317, 1365}, 0), "_01a") << "full-width 1 and a";
  EXPECT_EQ(cname({1180, 1118}, 0), "_0__") << "full-width $ and _";
  EXPECT_EQ(cname({1165}, 2), "_2ZcLH") << "full-width = is encoded by its own code";
}

TEST_F(CNameTest, DollarAndUnderscoreShareTheirCName) {
  // Both give _1_a_b, so two different predicates can end up with the same C name; the mapping
  // cannot be reversed.
  EXPECT_EQ(cname(ascii("$a_b"), 1), cname(ascii("_a$b"), 1));
}

TEST_F(CNameTest, CodesWithoutAsciiFormAreEncoded) {
  // 2601 = 10 * 250 + 101: f b A; 9404 = 37 * 250 + 154: the middle index is 188 mod 50.
  EXPECT_EQ(cname({2601}, 1), "_1ZfbA");
  EXPECT_EQ(cname({'k', 9404, 'x', 2601}, 0), "_0kZStcxfbA") << "one Z only";
  // A single-byte kana takes its full-width code from the table: 0xB1 is 1502.
  EXPECT_EQ(cname({0xB1}, 0), "_0Zdpb");
  // 65535 / 250 is 262: the first index wraps modulo 50 too.
  EXPECT_EQ(cname({65535}, 0), "_0ZgfR");
}

// The result is the full length, 9 for _2ZcLHcLH, even when the text is cut. With room for 5, four
// characters and the end mark are written; with room for 1, just the end mark.
TEST_F(CNameTest, ShortBuffersAreCutAndEnded) {
  CELL atom = _Pmfindas("==");
  char out[5] = {'x', 'x', 'x', 'x', 'x'};
  EXPECT_EQ(_Pbf_cname(atom, 2, out, sizeof out), 9);
  EXPECT_STREQ(out, "_2Zc");
  char one[1] = {'x'};
  EXPECT_EQ(_Pbf_cname(atom, 2, one, 1), 9);
  EXPECT_EQ(one[0], '\0');
}

TEST_F(CNameTest, LongNames) {
  std::vector<uint16_t> codes(4000, '+');
  std::string name = cname(codes, 7);
  // The three leading characters are _7Z, and each of the 4000 plus signs adds three more: 12003
  // in all.
  EXPECT_EQ(name.size(), 3u + 3u * 4000u);
  EXPECT_EQ(name.substr(0, 9), "_7ZcLfcLf");
}

}  // namespace
