// Check.java: what the Java tests share: comparisons that collect failures, and a run of
// the test body on a thread with a large C stack (the engine recurses on the thread that
// started it). A test that passes prints nothing; one that fails lists its failures and
// exits with status 1.
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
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

  interface Body {
    void run() throws Exception;
  }

  // Runs the body, reports and exits.
  static void main(Body body) throws InterruptedException {
    Thread t = new Thread(null, () -> {
      try {
        body.run();
      } catch (Throwable e) {
        failures.add("unexpected " + e);
        e.printStackTrace();
      }
    }, "orv", 256L << 20);
    t.start();
    t.join();
    for (String f : failures) System.out.println("FAIL " + f);
    System.out.flush();
    System.exit(failures.isEmpty() ? 0 : 1);
  }
}
