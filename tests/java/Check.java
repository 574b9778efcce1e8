// Check.java: what the Java tests share: comparisons that collect failures, and a run of
// the test body on a thread with a large C stack (the engine recurses on the thread that
// started it). A test that passes prints nothing; one that fails lists its failures and
// exits with status 1.
import java.io.File;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.Objects;

final class Check {
  private static final List<String> failures = new ArrayList<>();

  static void eq(Object expected, Object actual, String what) {
    boolean same = expected instanceof Object[] && actual instanceof Object[]
        ? Arrays.deepEquals((Object[]) expected, (Object[]) actual)
        : Objects.equals(expected, actual);
    if (!same)
      failures.add(what + ": expected " + show(expected) + ", got " + show(actual));
  }

  static void yes(boolean condition, String what) {
    if (!condition) failures.add(what);
  }

  static String show(Object v) {
    if (v instanceof Object[]) return Arrays.deepToString((Object[]) v);
    return v == null ? "null" : v + " (" + v.getClass().getSimpleName() + ")";
  }

  // ---- a test class run in a JVM of its own ----

  static class Result {
    int status;
    String out, err;
  }

  // Runs main of the class with the arguments in the directory, under -Xcheck:jni, with
  // the environment changed as given (a null value removes the variable); a JVM warning
  // counts as a failure.
  static Result spawn(Path dir, Map<String, String> env, String cls, String... args)
      throws Exception {
    return spawnWith(System.getProperty("java.class.path"), dir, env, cls, args);
  }

  // The same with a class path of its own.
  static Result spawnWith(String classpath, Path dir, Map<String, String> env, String cls,
                          String... args) throws Exception {
    List<String> command = new ArrayList<>(List.of(
        System.getProperty("java.home") + "/bin/java", "-Xcheck:jni",
        "-Djava.library.path=" + System.getProperty("java.library.path"),
        "-cp", classpath, cls));
    command.addAll(List.of(args));
    ProcessBuilder b = new ProcessBuilder(command).directory(dir.toFile());
    env.forEach((k, v) -> {
      if (v == null) b.environment().remove(k);
      else b.environment().put(k, v);
    });
    File out = File.createTempFile("orv-out", ".txt"), err = File.createTempFile("orv-err", ".txt");
    b.redirectOutput(out).redirectError(err);
    Result r = new Result();
    r.status = b.start().waitFor();
    r.out = Files.readString(out.toPath(), StandardCharsets.UTF_8);
    r.err = Files.readString(err.toPath(), StandardCharsets.UTF_8);
    out.delete();
    err.delete();
    // The JVM writes its signal-handler warnings to standard output.
    for (String text : List.of(r.out, r.err))
      yes(!text.contains("WARNING") && !text.contains("Warning:"),
          "no JVM warning in " + cls + " " + String.join(" ", args) + ": " + text);
    return r;
  }

  interface Body {
    void run() throws Exception;
  }

  // Runs the body, reports and exits.
  static void main(Body body) throws InterruptedException {
    Thread t = new Thread(null, () -> runBody(body), "orv", 256L << 20);
    t.start();
    t.join();
    report();
  }

  // The same on the calling thread, with the C stack it has.
  static void mainHere(Body body) {
    runBody(body);
    report();
  }

  private static void runBody(Body body) {
    try {
      body.run();
    } catch (Throwable e) {
      failures.add("unexpected " + e);
      e.printStackTrace();
    }
  }

  private static void report() {
    for (String f : failures) System.out.println("FAIL " + f);
    System.out.flush();
    System.exit(failures.isEmpty() ? 0 : 1);
  }
}
