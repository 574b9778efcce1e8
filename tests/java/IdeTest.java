// IdeTest.java: the development environment's support module through OrvIDE: query
// transcripts with answers, "yes" and "no", syntax errors and escapes; the all-solutions
// callback; texts handed to the environment; buttons; the lists of modules, predicates
// and history; and the engine's output diverted to the environment while system cell 27
// holds '*'.
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import tormel.orv.Orv;
import tormel.orv.OrvIDE;

public class IdeTest {
  public static void main(String[] args) throws Exception {
    Check.main(IdeTest::run);
  }

  // The callback object of taviFindAll/3: answers from a queue, calls recorded.
  public static class Callback {
    public static final List<Object> answers = new ArrayList<>();
    public static final List<String> calls = new ArrayList<>();

    public Object success(Object[] args) {
      calls.add("success" + Arrays.deepToString(args));
      return answers.isEmpty() ? null : answers.remove(0);
    }

    public void fail() {
      calls.add("fail");
    }
  }

  // What the environment received since the last call: display texts as they are, the
  // other calls in angle brackets.
  static String transcript() {
    StringBuilder b = new StringBuilder();
    for (String r : OrvIDE.recording) {
      int colon = r.indexOf(':');
      String kind = r.substring(0, colon), text = r.substring(colon + 1);
      b.append(kind.equals("display") ? text : "<" + kind + ":" + text + ">");
    }
    OrvIDE.recording.clear();
    return b.toString();
  }

  static final Orv orv = new Orv();

  static String query(String text, Object... answers) {
    OrvIDE.answers.addAll(Arrays.asList(answers));
    orv.call("tavi_eval_toplevel", new Object[] {text});
    OrvIDE.answers.clear();
    return transcript();
  }

  static void run() throws Exception {
    Orv.start();
    OrvIDE.record();
    OrvIDE.out = new java.io.PrintStream(java.io.OutputStream.nullOutputStream());
    Check.yes(Orv.exec("setmem(27, *)"), "the environment takes the output");

    Object[][] queries = {
        {"X = 1", new Object[] {0}, "\n?- X = 1\n\nX = 1<ask:Try next?>\n"},
        {"true", new Object[] {}, "\n?- true\n\nyes\n"},
        {"fail", new Object[] {}, "\n?- fail\n\nno\n"},
        {"(X = a ; X = b)", new Object[] {1, 1},
         "\n?- (X = a ; X = b)\n\nX = a<ask:Try next?>;\nX = b<ask:Try next?>;\nno\n"},
        {"X = f(Y)", new Object[] {0}, "\n?- X = f(Y)\n\nX = f(Y)\nY = Y<ask:Try next?>\n"},
        {"foo(", new Object[] {}, "\n?- foo(\nSyntax error\n\nno\n"},
        {"abort", new Object[] {}, "\n?- abort\n\nno\n"},
        {"length(\"a\\nb\", N)", new Object[] {0}, "\n?- length(\"a\\nb\", N)\n\nN = 3<ask:Try next?>\n"},
        {"X = 'a\\qb'", new Object[] {0}, "\n?- X = 'a\\qb'\n\nX = aqb<ask:Try next?>\n"},
        {"X = \\", new Object[] {0}, "\n?- X = \\\n\nX = \\<ask:Try next?>\n"},
    };
    for (Object[] row : queries)
      Check.eq(row[2], query((String) row[0], (Object[]) row[1]), "transcript of " + row[0]);

    Object[][] callbacks = {
        {new Object[] {0}, "[success[1, a], fail]"},
        {new Object[] {}, "[success[1, a], success[2, b], fail]"},
        {new Object[] {1, 0}, "[success[1, a], success[2, b], fail]"},
    };
    Check.yes(Orv.exec("assert(t(1, a)), assert(t(2, b))"), "assert t/2");
    for (Object[] row : callbacks) {
      Callback.calls.clear();
      Callback.answers.addAll(Arrays.asList((Object[]) row[0]));
      Check.yes(Orv.exec("javaConstructor('IdeTest$Callback', O), name(A, \"t\"), "
                         + "taviFindAll(O, \"t\", [X, L]), javaDeleteRef(O)"), "taviFindAll");
      Callback.answers.clear();
      Check.eq(row[1], Callback.calls.toString().replace("[97]", "a").replace("[98]", "b"),
               "callbacks answered " + Arrays.toString((Object[]) row[0]));
    }
    Callback.calls.clear();
    // The undefined call is an error, reported in the environment; the run is then false.
    Check.yes(!Orv.exec("javaConstructor('IdeTest$Callback', O), taviFindAll(O, \"nosuch\", [])"),
              "taviFindAll of an unknown predicate");
    Check.eq("[fail]", Callback.calls.toString(), "callbacks of an unknown predicate");
    transcript();

    Object[][] evals = {
        {"tavi_eval(abc, _)", true, "<exec:abc>"},
        {"tavi_eval([104, 105], _)", true, "<exec:hi>"},
        {"tavi_eval([], _)", true, "<exec:?>"},
        {"tavi_eval(42, _)", false, ""},
        {"tavi_eval([x], _)", false, ""},
        {"tavi_dynamic_button(\"yes no\", A), A == 121", true, "<button:yes no>y\n"},
        {"tavi_put(0'z), tavi_putstr(\"ab\"), tavi_display(f('X', \"c\"))", true, "zabf(X,\"c\")"},
        {"tavi_modules(L), L = [public|_], \\+ (member(M, L), (M == orv_sup ; M == jni_interface))",
         true, ""},
    };
    Check.yes(Orv.exec("assert((member(X, [X|_]))), assert((member(X, [_|T]) :- member(X, T)))"),
              "member/2 for the checks");
    for (Object[] row : evals) {
      OrvIDE.answers.add(121);
      Check.eq(row[1], Orv.exec((String) row[0]), (String) row[0]);
      OrvIDE.answers.clear();
      Check.eq(row[2], transcript(), "what the environment got from " + row[0]);
    }

    Check.yes(Orv.exec("assert(zz(1)), module(m1), module(public)"), "a predicate and a module");
    Orv lists = new Orv();
    Check.yes(lists.call("tavi_preds", new Object[] {null}), "tavi_preds");
    Check.yes(Arrays.asList((Object[]) lists.result(0)).contains("zz/1"), "zz/1 among the predicates");
    Check.yes(lists.call("tavi_modules", new Object[] {null}), "tavi_modules");
    Check.yes(Arrays.asList((Object[]) lists.result(0)).contains("m1"), "m1 among the modules");
    Check.yes(lists.call("tavi_history", new Object[] {null}), "tavi_history");
    Check.yes(Arrays.toString((Object[]) lists.result(0)).contains("X=1"),
              "the history holds the first query: " + Check.show(lists.result(0)));
    Check.yes(lists.call("tavi_dir", new Object[] {null}) && lists.result(0) instanceof Object[],
              "tavi_dir gives a list");

    // Output while cell 27 holds '*': characters are collected up to a line end.
    String line300 = "x".repeat(300);
    Object[][] output = {
        {"put(97), put(98), nl", List.of("ab\n")},
        {"write('" + line300 + "'), nl", List.of("x".repeat(256), "x".repeat(44) + "\n")},
        {"write('" + line300 + "')", List.of("x".repeat(256))},
        {"nl", List.of("x".repeat(44) + "\n")},
    };
    for (Object[] row : output) {
      Check.yes(Orv.exec((String) row[0]), (String) row[0]);
      Check.eq(row[1], new ArrayList<>(OrvIDE.recording).stream().map(r -> r.substring(8)).toList(),
               "what " + row[0] + " sends");
      OrvIDE.recording.clear();
    }

    // Errors are shown in the environment too.
    Check.yes(!Orv.exec("javaGetField('java/lang/Integer', 5, _)"), "a bad field name fails");
    Check.yes(transcript().contains("*** "), "a bad field name is reported");
    try {
      Orv.exec("javaMethod('no/such/Class', f, _)");
      Check.yes(false, "the exception reaches the caller");
    } catch (Exception e) {
      Check.yes(e instanceof ClassNotFoundException, "a ClassNotFoundException: " + e);
      String t = transcript();
      Check.yes(t.contains("java.lang.ClassNotFoundException: no/such/Class") && t.contains("*** "),
                "the exception is reported in the environment: " + t);
    }
  }
}
