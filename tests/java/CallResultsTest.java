// CallResultsTest.java: the results of Orv.call belong to the last call alone: a call
// that fails, raises an error or is refused hands back nothing of an earlier one.
import tormel.orv.Orv;

public class CallResultsTest {
  public static void main(String[] args) throws Exception {
    Check.main(CallResultsTest::run);
  }

  static void run() throws Exception {
    Orv.start();
    Check.yes(Orv.exec("assert(p(_, xyz))"), "assert p/2");
    Orv orv = new Orv();
    // name, arguments, what call returns, then result(0) and result(1)
    Object[][] calls = {
        {"p", new Object[] {"abc", null}, true, null, "xyz"},
        {"=", new Object[] {1, 2}, true, null, null},
        {"p", new Object[] {"abc", null}, true, null, "xyz"},
        {"is", new Object[] {null, "foo"}, false, null, null},
        {"p", new Object[] {"abc", null}, true, null, "xyz"},
        {"p", null, false, null, null},
    };
    for (Object[] row : calls) {
      String what = row[0] + " " + Check.show(row[1]);
      Check.eq(row[2], orv.call((String) row[0], (Object[]) row[1]), "call " + what);
      Check.eq(row[3], orv.result(0), "result(0) after " + what);
      Check.eq(row[4], orv.result(1), "result(1) after " + what);
    }
  }
}
