// image_test.cpp: memory images written and read back in one process: the database
// comes back as it was saved, builtins keep their code, and a file that is no image of
// this build is refused before anything of the block changes; a restore starts a new
// procedure generation, past the one the image was saved in.
#include <cstdio>
#include <string>

#include "bg0.h"
#include "cxmain.h"
#include "engine_fixture.h"
#include "m1.h"
#include "mg.h"
#include "test_support.h"

namespace {

class ImageTest : public EngineTest {};

proprec *procedure(const char *name, unsigned arity) {
  return _Pmprocref(_Pmfindas(name), arity);
}

long clause_count(const char *name, unsigned arity) {
  proprec *p = procedure(name, arity);
  long n = 0;
  for (horn *h = p ? static_cast<horn *>(p->value) : nullptr; h; h = h->next) ++n;
  return n;
}

void store(const char *text) { ASSERT_NE(_Pbg_build(read_term(text), nullptr, 1, -1), nullptr); }

TEST_F(ImageTest, RestoreBringsBackTheSavedDatabase) {
  std::string dir = make_temp_dir("image");
  std::string image = dir + "/a.img";
  store("p(saved)");
  void *code = procedure("functor", 3)->value;
  ASSERT_EQ(_Pmsave(image.c_str()), 1);
  store("p(later)");
  store("q(later)");
  ASSERT_EQ(clause_count("p", 1), 2);
  uint64_t generation = proc_generation;
  ASSERT_EQ(_Pmrestore(image.c_str(), false), 1);
  EXPECT_NE(proc_generation, generation) << "q/1, resolved before, is gone";
  EXPECT_EQ(clause_count("p", 1), 1);
  EXPECT_EQ(clause_count("q", 1), 0);
  EXPECT_EQ(procedure("functor", 3)->value, code);
  remove(image.c_str());
  remove(dir.c_str());
}

// Call sites in the saved heap keep what they resolved to with the generation it was
// resolved in; a process that restores the image from an earlier generation of its own
// must not take them for valid.
TEST_F(ImageTest, RestoreGoesPastTheSavedGeneration) {
  std::string dir = make_temp_dir("image");
  std::string image = dir + "/a.img";
  store("p(saved)");
  uint64_t saved = proc_generation + 100;
  proc_generation = saved;
  ASSERT_EQ(_Pmsave(image.c_str()), 1);
  proc_generation = 1;
  ASSERT_EQ(_Pmrestore(image.c_str(), false), 1);
  EXPECT_GT(proc_generation, saved);
  remove(image.c_str());
  remove(dir.c_str());
}

TEST_F(ImageTest, OtherFilesAreRefusedUntouched) {
  std::string dir = make_temp_dir("image");
  std::string image = dir + "/a.img";
  store("p(saved)");
  ASSERT_EQ(_Pmsave(image.c_str()), 1);
  // The byte-order mark of the system id, as another host would write it.
  FILE *f = fopen(image.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  fseek(f, 8, SEEK_SET);
  fputc(0x01, f);
  fclose(f);
  store("p(later)");
  const std::string refused[] = {image, dir + "/missing.img"};
  for (const std::string &name : refused) {
    EXPECT_EQ(_Pmrestore(name.c_str(), false), 0) << name;
    EXPECT_EQ(clause_count("p", 1), 2) << name;
  }
  remove(image.c_str());
  remove(dir.c_str());
}

}  // namespace
