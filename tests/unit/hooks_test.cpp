// hooks_test.cpp: the button question of a graphical front end: the hook's answer, the
// Tcl command text, and no answer (0, so the terminal is asked) when the front end gives
// none or none is chosen.
#include <filesystem>
#include <string>

#include "engine_fixture.h"
#include "engine_start.h"
#include "i_hooks.h"
#include "m1.h"
#include "test_support.h"

namespace {

class HooksTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::string dir = make_temp_dir("orv-hooks");
    std::string file = dir + "/hooks.pl";
    write_file(file,
               "tavi_dynamic_button(\"yes no\", 121).\n"
               "tavi_dynamic_button(\"p g\", 0).\n"
               "tcl_eval_string(\"ovTopAskButtons {yes no}\", 110 + 0).\n");
    ASSERT_TRUE(load_clauses(file.c_str(), K_INTERPRETED));
    std::filesystem::remove_all(dir);
  }
};

TEST_F(HooksTest, ButtonAnswersComeFromTheSelectedFrontEnd) {
  struct Case {
    const char *front_end;  // the atom of system cell 27
    const char *buttons;
    unsigned answer;
  } cases[] = {
      {"*", "yes no", 'y'},  {"*", "p g", 0},      {"*", "c a b", 0},  // the hook fails
      {"true", "yes no", 'n'}, {"true", "p g", 0}, {"foo", "yes no", 0},
  };
  for (const Case &c : cases) {
    _Pmem[MEM_FRONTEND] = make_atom(_Pmfindas(c.front_end));
    P.debugon = 1;
    EXPECT_EQ(_Pfront_button(c.buttons), c.answer) << c.front_end << " " << c.buttons;
    EXPECT_EQ(P.debugon, 1) << "the trace switch comes back";
  }
  _Pmem[MEM_FRONTEND] = 0;
}

}  // namespace
