// ModuleCommandsTest.java: the library's module commands: compile options, protected
// modules, the commands that run make, with names that a shell would otherwise split or
// run (each command case in a JVM of its own, whose library directory holds a stand-in
// Makefile), and compile/1 through the build's library directory's orvc.
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.HashMap;
import java.util.Map;
import tormel.orv.Orv;

public class ModuleCommandsTest {
  public static void main(String[] args) throws Exception {
    if (args.length > 0) {
      Orv.start();
      System.out.println(Orv.exec(args[0]));
      System.out.flush();
      return;
    }
    Check.main(ModuleCommandsTest::run);
  }

  static void run() throws Exception {
    Orv.start();
    Object[][] goals = {
        {"compile_option(anything)", true},
        {"protected_module(public), protected_module('_orv'), protected_module(make)", true},
        {"protect_modules([a, b]), protected_module(a), protected_module(b)", true},
        {"protected_module(c)", false},
        {"protected_module(_)", false},
        {"'$init_protected_module', protected_module(a)", true},
        {"unprotect_modules(a), protected_module(a)", false},
        {"protected_module(b)", true},
        {"unprotect_modules([b, c]), protected_module(b)", false},
        {"delete_compiled_modules([])", true},
    };
    for (Object[] row : goals) Check.eq(row[1], Orv.exec((String) row[0]), (String) row[0]);

    Path dir = Files.createTempDirectory("orv-lib");
    Files.writeString(dir.resolve("Makefile"),
                      "$(file >made.txt,$(OBJ)|$(Prolog)|$(LIBS))\nall:\n\t@true\n");
    // make under make test would say which directories it enters.
    Map<String, String> env = new HashMap<>();
    env.put("ORV", dir.toString());
    for (String v : new String[] {"MAKEFLAGS", "MAKELEVEL", "MFLAGS"}) env.put(v, null);

    Check.Result r = Check.spawn(dir, env, "ModuleCommandsTest",
        "link_standalone_loadmodule('my out', ['a b', 'it''s', 'x; touch pwned'])");
    Check.eq("true\n", r.out, "link_standalone_loadmodule: " + r.err);
    Check.eq("a b.o it's.o x; touch pwned.o  |my out|\n",
             Files.readString(dir.resolve("made.txt")), "what make was given");
    Check.yes(!Files.exists(dir.resolve("pwned")), "no name runs as a command");

    // A compiled module loaded into the JVM resolves the engine's names in the library.
    Path modules = Files.createTempDirectory("orv-modules");
    Files.copy(Path.of(System.getenv("ORV_SOURCE"), "tests/modules/m.c"), modules.resolve("m.c"));
    Map<String, String> lib = Map.of("ORV", System.getenv("ORV"));
    String[][] loads = {
        {"'$cc'('m.c'), load_compiled_modules(m), kind(apple, A), A == fruit"},
        {"'$cc'('m.c'), load_compiled_modules([m]), kind(sky, A), A == blue"},
        {"'$cc'('m.c'), link_compiled_modules(all, [m]), load_compiled_modules(all), kind(apple, A), "
         + "A == fruit"},
        {"'$cc'('m.c'), load_compiled_modules(m), protect_modules(m), delete_compiled_modules([m]), "
         + "kind(apple, A), A == fruit, unprotect_modules(m), delete_compiled_modules(m), "
         + "setmem(21, fail), \\+ kind(apple, _)"},
    };
    for (String[] goal : loads) {
      r = Check.spawn(modules, lib, "ModuleCommandsTest", goal[0]);
      Check.eq("true\n", r.out, goal[0] + ": " + r.err);
    }
    Check.yes(Files.exists(modules.resolve("all.o")), "link_compiled_modules made all.o");
    try (var files = Files.list(modules)) {
      Check.eq(java.util.List.of(), files.map(f -> f.getFileName().toString())
          .filter(n -> !n.equals("m.c") && !n.equals("m.o") && !n.equals("all.o")).toList(),
          "no glue file is left behind");
    }

    // The engine's standard output and Java's are buffered apart: their order varies.
    Path sources = Files.createTempDirectory("orv-compile");
    Files.writeString(sources.resolve("it's sq.pl"),
                      ":- module(sq).\n:- public sq/2.\nsq(X, Y) :- Y is X * X.\n");
    r = Check.spawn(sources, lib, "ModuleCommandsTest",
                    "compile('it''s sq'), load_compiled_modules(sq), sq(7, 49)");
    Check.yes(r.out.contains("true\n") && !r.out.contains("false\n"),
              "compile/1 through the library directory's orvc: " + r.out + r.err);
    r = Check.spawn(sources, env, "ModuleCommandsTest", "compile('it''s sq')");
    Check.yes(r.out.contains("false\n") && !r.out.contains("true\n"),
              "a library directory without orvc: the compile fails: " + r.out + r.err);
  }
}
