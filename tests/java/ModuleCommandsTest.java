// ModuleCommandsTest.java: the library's module commands: compile options, protected
// modules, and the commands that run orvc and make, with names that a shell would
// otherwise split or run (each command case in a JVM of its own, whose library
// directory holds a stand-in orvc and Makefile).
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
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
    Path orvc = dir.resolve("orvc");
    Files.writeString(orvc, "#!/bin/sh\nprintf '%s\\n' \"$@\" > args.txt\necho compiled\n");
    Files.setPosixFilePermissions(orvc, PosixFilePermissions.fromString("rwxr-xr-x"));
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

    r = Check.spawn(dir, env, "ModuleCommandsTest", "compile('it''s $(x)', [csource])");
    // The engine's standard output and Java's are buffered apart: their order varies.
    Check.yes(r.out.contains("compiled\n") && r.out.contains("true\n"),
              "compile/2 copies what orvc writes: " + r.out);
    Check.eq("-e\ncompile('it''s $(x)',[csource])\n",
             Files.readString(dir.resolve("args.txt"), StandardCharsets.UTF_8), "the words orvc was given");
  }
}
