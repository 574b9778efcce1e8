// DeepConversionTest.java: arrays and terms nested far deeper than the C stack of the
// main thread could follow convert whole, both ways, through call and javaMethod/3.
import tormel.orv.Orv;

public class DeepConversionTest {
  static final int DEPTH = 100000;
  // Made step by step in Prolog, which the test under a collection at every check makes
  // slow: deep enough still to outrun the C stack of the main thread.
  static final int COMPOUND_DEPTH = 20000;

  public static void main(String[] args) {
    Check.mainHere(DeepConversionTest::run);
  }

  // {{...{1}...}}, nested depth deep.
  public static Object[] nest(Integer depth) {
    Object[] a = {1};
    for (int i = 1; i < depth; i++) a = new Object[] {a};
    return a;
  }

  // The depth of such a nesting, or -1 when its innermost element is not 1.
  public static Integer depth(Object[] a) {
    int d = 1;
    for (; a.length == 1 && a[0] instanceof Object[]; d++) a = (Object[]) a[0];
    return a.length == 1 && Integer.valueOf(1).equals(a[0]) ? d : -1;
  }

  static void run() throws Exception {
    Orv.start();
    Orv orv = new Orv();
    Check.yes(orv.call("=", new Object[] {nest(DEPTH), null}), "a deep array and back");
    Check.eq(DEPTH, orv.result(1) instanceof Object[] ? depth((Object[]) orv.result(1)) : null,
             "a deep array converted to a term and back");
    Check.yes(Orv.exec("javaMethod('DeepConversionTest', nest(" + DEPTH + "), A), "
                       + "javaMethod('DeepConversionTest', depth(A), D), D == " + DEPTH),
              "a deep array from Java and back through javaMethod");
    // A deep compound, made by Prolog.
    Check.yes(Orv.exec("assert((fnest(1, f(1)) :- !)), "
                       + "assert((fnest(N, f(L)) :- M is N - 1, fnest(M, L)))"), "fnest/2");
    Check.yes(orv.call("fnest", new Object[] {COMPOUND_DEPTH, null}), "fnest");
    Check.eq(COMPOUND_DEPTH,
             orv.result(1) instanceof Object[] ? depth((Object[]) orv.result(1)) : null,
             "a deep compound converted to an array");
  }
}
