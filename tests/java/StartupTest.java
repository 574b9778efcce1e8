// StartupTest.java: the library's start-up, each case in a JVM of its own: where the boot
// file is looked for, the option words and their errors (which end the process with
// their status), and texts under the Shift-JIS code.
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.HashMap;
import java.util.Map;
import tormel.orv.Orv;

public class StartupTest {
  public static void main(String[] args) throws Exception {
    if (args.length > 0) {
      child(args);
      return;
    }
    Check.main(StartupTest::run);
  }

  // ---- the cases, run in the child JVM ----

  static void child(String[] args) {
    PrintStream out = new PrintStream(System.out, true, StandardCharsets.UTF_8);
    String[] words = java.util.Arrays.copyOfRange(args, 1, args.length);
    switch (args[0]) {
      case "start":
        Orv.start(words);
        out.println(Orv.exec("true") + " " + Orv.exec("foo(1)"));
        break;
      case "sjis": {
        // Built here: a command line under the C locale holds no Japanese.
        Orv.start("-code", "sjis", "==", "かな");
        Orv orv = new Orv();
        orv.call("=", new Object[] {"日本語のテキスト", null});
        out.println(orv.result(1) + " " + Orv.exec("atom_length('日本語', 3)") + " "
                    + Orv.exec("'$argv'(1, 'かな')"));
        break;
      }
      case "lookup":
        try {
          Orv.start();
        } catch (NoSuchMethodError e) {
          out.println("missing " + e.getMessage());
        }
        try {
          Orv.exec("true");
        } catch (IllegalStateException e) {
          out.println(e.getMessage());
        }
        break;
      case "calls": {
        // A small global stack: 200000 runs fit only if each gives its cells back.
        Orv.start("-m", "1", "-g", "30000", "-l", "20000");
        Orv orv = new Orv();
        boolean all = true;
        for (int i = 0; i < 200000 && all; i++)
          all = orv.call("=", new Object[] {1, null}) && Orv.exec("X = f(Y, [a, b, c])");
        out.println(all + " " + orv.result(1) + " " + Orv.exec("length(L, 40000)"));
        break;
      }
      case "halt":
        Orv.start();
        Orv.exec("halt(3)");
        out.println("halt returned");
        break;
      case "words":
        try {
          Orv.start(words);
        } catch (IllegalArgumentException e) {
          out.println("refused");
        }
        try {
          out.println(Orv.exec("true"));
        } catch (IllegalStateException e) {
          out.println(e.getMessage());
        }
        break;
    }
  }

  // ---- the parent ----

  static void run() throws Exception {
    Path boot = Path.of(System.getenv("ORVBOOT"));
    Path empty = Files.createTempDirectory("orv-empty");
    Path withBoot = Files.createTempDirectory("orv-boot");
    Files.copy(boot, withBoot.resolve("prolog.boot"));
    Path badBoot = Files.createTempDirectory("orv-bad");
    Files.writeString(badBoot.resolve("prolog.boot"), "foo(.\n");
    // A boot file with two thousand facts more than the least heap holds.
    Path bigBoot = Files.createTempDirectory("orv-big").resolve("prolog.boot");
    StringBuilder facts = new StringBuilder(Files.readString(boot));
    for (int i = 0; i < 2000; i++) facts.append("boot_fact(" + i + ", f(a, b, c)).\n");
    Files.writeString(bigBoot, facts);
    String none = empty.resolve("none").toString();

    Object[][] table = {
        // directory, ORVBOOT, ORV, words, status, standard output, standard error holds
        {empty, boot.toString(), none, new String[] {}, 0, "true false\n", ""},
        {withBoot, null, none, new String[] {}, 0, "true false\n", ""},
        {empty, null, withBoot.toString(), new String[] {}, 0, "true false\n", ""},
        {withBoot, none, none, new String[] {}, 0, "true false\n", ""},
        {empty, none, none, new String[] {}, 2, "", "No prolog.boot"},
        {empty, badBoot.resolve("prolog.boot").toString(), none, new String[] {}, 1, "", "Boot1 at"},
        {empty, boot.toString(), none, new String[] {"-x", "1"}, 1, "", "usage: tavi [-m MEMORY]"},
        {empty, boot.toString(), none, new String[] {"-m"}, 1, "", "usage: tavi"},
        {empty, boot.toString(), none, new String[] {"-code", "jis"}, 1, "", "usage: tavi"},
        {empty, boot.toString(), none, new String[] {"-h", "40K", "-a", "100", "==", "x"}, 0,
         "true false\n", ""},
        {empty, boot.toString(), none, new String[] {"-h", "5000"}, 0, "true false\n", ""},
        {empty, bigBoot.toString(), none, new String[] {"-h", "5000"}, 1, "",
         "tavi: -h 5000 is too small: start-up needs a heap of at least"},
    };
    for (Object[] row : table) {
      Map<String, String> env = new HashMap<>();
      env.put("ORVBOOT", (String) row[1]);
      env.put("ORV", (String) row[2]);
      String[] words = (String[]) row[3];
      String[] args = new String[words.length + 1];
      args[0] = "start";
      System.arraycopy(words, 0, args, 1, words.length);
      Check.Result r = Check.spawn((Path) row[0], env, "StartupTest", args);
      String what = "start in " + row[0] + " with ORVBOOT " + row[1] + " and " + String.join(" ", words);
      Check.eq(row[4], r.status, what + ": status");
      Check.eq(row[5], r.out, what + ": output");
      Check.yes(r.err.contains((String) row[6]), what + ": errors " + r.err);
    }

    // A bridge class without setResult: the lookup fails and the engine stays unusable.
    Path stub = Files.createTempDirectory("orv-stub");
    Path source = stub.resolve("tormel/orv/Orv.java");
    Files.createDirectories(source.getParent());
    Files.writeString(source, "package tormel.orv;\n"
        + "public class Orv {\n"
        + "  static { System.loadLibrary(\"orv_java\"); }\n"
        + "  public static native void startOrv(String[] args, Object[] proto);\n"
        + "  public static void start(String... args) { startOrv(args, new Object[0]); }\n"
        + "  public static native boolean exec(String goal);\n"
        + "  public native boolean call(String name, Object[] args);\n"
        + "  public Object result(int i) { return null; }\n"
        + "}\n");
    Check.yes(javax.tools.ToolProvider.getSystemJavaCompiler().run(null, null, null, "-d",
        stub.toString(), source.toString()) == 0, "the stub bridge class compiles");
    Map<String, String> lookupEnv = Map.of("ORVBOOT", boot.toString());
    Check.Result lookup = Check.spawnWith(stub + ":" + System.getProperty("java.class.path"),
        empty, lookupEnv, "StartupTest", "lookup");
    Check.eq("missing Ltormel/orv/Orv;.setResult(ILjava/lang/Object;)V\nthe engine is not started\n",
             lookup.out, "a missing bridge method");

    // The engine ends the process through the JVM, which logs its heap on that path only;
    // an exit(3) beside the JVM's threads could draw a signal-handler warning.
    Map<String, String> exitLog = Map.of("ORVBOOT", boot.toString(),
                                         "JAVA_TOOL_OPTIONS", "-Xlog:gc+heap+exit");
    Object[][] ends = {{new String[] {"start", "-m"}, 1}, {new String[] {"halt"}, 3}};
    for (Object[] end : ends) {
      String[] args = (String[]) end[0];
      Check.Result r = Check.spawn(empty, exitLog, "StartupTest", args);
      String what = String.join(" ", args) + " ends through the JVM";
      Check.eq(end[1], r.status, what + ": status");
      Check.yes(r.out.contains("[gc,heap,exit] Heap"), what + ": " + r.out);
    }

    Map<String, String> env = Map.of("ORVBOOT", boot.toString());
    Check.Result r = Check.spawn(empty, env, "StartupTest", "calls");
    Check.eq("true 1 false\n", r.out, "200000 calls on a small global stack: " + r.err);

    r = Check.spawn(empty, env, "StartupTest", "sjis");
    Check.eq("日本語のテキスト true true\n", r.out, "texts under -code sjis");

    r = Check.spawn(empty, env, "StartupTest", "words", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12");
    Check.eq("refused\nthe engine is not started\n", r.out, "twelve words are refused");
    r = Check.spawn(empty, env, "StartupTest", "words", "-h", "40000", "-l", "9000", "-g", "20000", "-a", "9000", "==", "x");
    Check.eq("true\n", r.out, "eleven words start the engine");
  }
}
