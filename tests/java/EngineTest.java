// EngineTest.java: the engine started from Java: goals run with exec, predicates called
// with call and their results, the conversion of objects to terms and back, the runs
// that an error or abort ends, many calls in a row, and calls the bridge refuses.
import java.io.File;
import java.io.FileWriter;
import java.math.BigInteger;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import tormel.orv.Orv;

public class EngineTest {
  // Records the values handed back.
  static class Recorder extends Orv {
    final List<String> calls = new ArrayList<>();

    @Override
    public void setResult(int i, Object value) {
      super.setResult(i, value);
      calls.add(i + "=" + Check.show(value));
    }
  }

  public static void main(String[] args) throws Exception {
    Check.main(EngineTest::run);
  }

  // What Prolog hands to Java below, and Java calling the engine back.
  public static Object lastTaken;

  public static void take(Object v) {
    lastTaken = v;
  }

  public static boolean reenter() {
    return Orv.exec("true");
  }

  // A number whose text cannot be had: its conversion meets a Java exception.
  public static class BadNumber extends Number {
    public int intValue() { return 0; }
    public long longValue() { return 0; }
    public float floatValue() { return 0; }
    public double doubleValue() { return 0; }
    @Override
    public String toString() {
      throw new IllegalArgumentException("no text");
    }
  }

  public static Object badNumber() {
    return new BadNumber();
  }

  static void run() throws Exception {
    Orv.start("==", "eins", "日本");
    Orv.start("==", "x");
    Check.yes(Orv.exec("'$argc'(2), '$argv'(1, eins), '$argv'(2, '日本')"),
              "the first start's program words stay");

    execResults();
    calls();
    conversions();
    japanese();
    safeForms();
  }

  static void execResults() throws Exception {
    Object[][] table = {
        {"true", true}, {"fail", false}, {"foo(1)", false}, {"", false}, {"foo(", false},
        {"X", false}, {"3", false}, {"X = 1, X == 1", true}, {"(X = a ; X = b), X == b", true},
        {"X is foo + 1", false}, {"abort", false}, {"true", true},
    };
    for (Object[] row : table)
      Check.eq(row[1], Orv.exec((String) row[0]), "exec " + row[0]);

    File f = File.createTempFile("orv", ".pl");
    f.deleteOnExit();
    try (FileWriter w = new FileWriter(f)) {
      w.write("q(1).\nq(2).\n");
    }
    Check.yes(Orv.exec("consult('" + f.getPath() + "')"), "consult a file");
    Orv orv = new Orv();
    Check.yes(orv.call("q", new Object[] {null}), "call q");
    Check.eq(1, orv.result(0), "first solution of q");
  }

  static void calls() {
    Check.yes(Orv.exec("assert(p(_, xyz))"), "assert p/2");
    Recorder r = new Recorder();
    Check.yes(r.call("p", new Object[] {"abc", null}), "call p");
    Check.eq(List.of("1=xyz (String)"), r.calls, "results of p");

    r = new Recorder();
    Check.yes(r.call("p", new Object[] {null, 5}), "call of a failing goal");
    Check.eq(List.of("0=? (String)"), r.calls, "results of a failing goal");

    r = new Recorder();
    Check.yes(r.call("true", new Object[0]), "call with no arguments");
    Check.eq(List.of(), r.calls, "results of an atom goal");

    r = new Recorder();
    Check.yes(!r.call("is", new Object[] {null, "foo"}), "call raising an error");
    Check.eq(List.of(), r.calls, "no results after an error");
    Check.yes(!r.call("abort", null), "call of abort");
  }

  // Each value goes to Prolog and comes back through =/2.
  static Object roundTrip(Object v) {
    Orv orv = new Orv();
    Check.yes(orv.call("=", new Object[] {v, null}), "call = with " + Check.show(v));
    return orv.result(1);
  }

  static void conversions() {
    Object same = new Object();
    BigInteger big = BigInteger.ONE.shiftLeft(100);
    Object[][] table = {
        {5, 5},
        {-2147483648, -2147483648},
        {2147483647, 2147483647},
        {2147483648L, new BigInteger("2147483648")},
        {-2147483649L, new BigInteger("-2147483649")},
        {1L << 40, new BigInteger("1099511627776")},
        {1L << 60, new BigInteger("1152921504606846976")},
        {big, big},
        {(short) 7, 7},
        {2.5, 2.5},
        {-0.125f, -0.125},
        {Boolean.TRUE, 1},
        {Boolean.FALSE, 0},
        {"abc", "abc"},
        {'a', "a"},
        {"", "?"},
        {"tab\tand\\line\n", "tab\tand\\line\n"},
        {"long text ".repeat(1000), "long text ".repeat(1000)},
        {new Object[] {"a", null}, new Object[] {"a", "?"}},
        {new Object[] {1, new Object[] {2.5, "x"}}, new Object[] {1, new Object[] {2.5, "x"}}},
        {new String[] {"s"}, new Object[] {"s"}},
        {new Object[0], "?"},
        {same, same},
    };
    for (Object[] row : table) Check.eq(row[1], roundTrip(row[0]), "round trip of " + Check.show(row[0]));

    Object[][] fromProlog = {
        {"[104, 13]", new Object[] {104, 13}},
        {"[104, 105]", "hi"},
        {"f(1, g(2))", new Object[] {1, new Object[] {2}}},
        {"[]", "?"},
        {"abc", "abc"},
        {"[a|_]", new Object[] {"a", "?"}},
        {"_", "?"},
        {"8388608", 8388608},
        {"36028797018963967", new BigInteger("36028797018963967")},
        {"36028797018963968", new BigInteger("36028797018963968")},
        {"-3.0e10", -3.0e10},
    };
    for (Object[] row : fromProlog) {
      Check.yes(Orv.exec("abolish(v, 1), assert(v(" + row[0] + "))"), "assert v " + row[0]);
      Orv orv = new Orv();
      orv.call("v", new Object[] {null});
      Check.eq(row[1], orv.result(0), "from Prolog " + row[0]);
    }
  }

  static void japanese() {
    Check.eq("日本語のテキスト", roundTrip("日本語のテキスト"), "Japanese round trip");
    Check.yes(Orv.exec("atom_length('日本語', 3)"), "a Japanese goal text reads as three characters");
    Check.yes(Orv.exec("name(A, \"かな\"), javaMethod('EngineTest', take(A), _)"), "Japanese to Java");
    Check.eq("かな", lastTaken, "Japanese text from Prolog");
    Orv orv = new Orv();
    Check.yes(orv.call("length", new Object[] {"漢字", null}), "length of a Java text");
    Check.eq(2, orv.result(1), "length of a Java text in characters");
  }

  static void safeForms() throws Exception {
    Orv orv = new Orv();
    boolean all = true;
    for (int i = 0; i < 200000 && all; i++) all = orv.call("=", new Object[] {1, null});
    Check.yes(all, "200000 calls");
    Check.eq(1, orv.result(1), "result of the last call");

    int npe = 0, div = 0, zero = 0;
    for (int i = 0; i < 20000; i++) {
      Object o = i % 2 == 0 ? null : "x";
      try {
        o.hashCode();
      } catch (NullPointerException e) {
        npe++;
      }
      try {
        div += 5 / zero;
      } catch (ArithmeticException e) {
        div--;
      }
    }
    Check.eq(10000, npe, "null checks after the start");
    Check.eq(-20000, div, "division by zero after the start");

    try {
      Orv.exec("javaMethod('EngineTest', reenter, _)");
      Check.yes(false, "a call back into the running engine is refused");
    } catch (IllegalStateException e) {
      Check.yes(e.getMessage().contains("running"), "refusal of a call back: " + e.getMessage());
    }
    Check.yes(Orv.exec("true"), "the engine goes on after a refused call back");

    // A Java exception met while a conversion calls Java reaches the caller.
    String[] converting = {"call", "javaMethod('EngineTest', badNumber, _)"};
    for (String what : converting) {
      try {
        if (what.equals("call")) orv.call("=", new Object[] {new BadNumber(), null});
        else Orv.exec(what);
        Check.yes(false, "an exception in the conversion of " + what);
      } catch (IllegalArgumentException e) {
        Check.eq("no text", e.getMessage(), "the exception of " + what);
      }
    }
    Check.yes(Orv.exec("true"), "the engine goes on after a failed conversion");

    // An array that holds itself, and a term that holds itself, stop their conversion with
    // an exception at the depth limit; the engine goes on.
    Object[] cyclic = new Object[1];
    cyclic[0] = cyclic;
    Check.yes(Orv.exec("assert((cyclic(X) :- X = f(X)))"), "assert cyclic/1");
    Object[][] endless = {{"=", cyclic, null}, {"cyclic", null}};
    for (Object[] row : endless) {
      try {
        orv.call((String) row[0], Arrays.copyOfRange(row, 1, row.length));
        Check.yes(false, "the conversion of " + row[0] + " stops with an exception");
      } catch (IllegalArgumentException e) {
        Check.eq("nested deeper than 1000000 levels", e.getMessage(), "the depth limit of " + row[0]);
      }
      Check.yes(Orv.exec("true"), "the engine goes on after " + row[0]);
    }

    Throwable[] seen = new Throwable[1];
    Thread other = new Thread(() -> {
      try {
        Orv.exec("true");
      } catch (Throwable e) {
        seen[0] = e;
      }
    });
    other.start();
    other.join();
    Check.yes(seen[0] instanceof IllegalStateException, "exec from another thread is refused");
  }
}
