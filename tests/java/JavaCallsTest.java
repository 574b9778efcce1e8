// JavaCallsTest.java: Prolog calling Java through javaMethod/3, javaConstructor/2,
// javaGetField/3, javaSetField/3 and javaDeleteRef/1: the choice of method and class,
// results, fields, references, and Java exceptions, which the Java caller of exec gets.
import tormel.orv.Orv;

public class JavaCallsTest {
  public static void main(String[] args) throws Exception {
    Check.main(JavaCallsTest::run);
  }

  // Fields and methods the Prolog goals below reach.
  public static int counter = 0;
  public static String label = "none";
  public int size = 3;

  public static String kind(int v) { return "int"; }
  public static String kind(long v) { return "long"; }
  public static String kind(double v) { return "double"; }
  public static String kind(String v) { return "String"; }
  public static String kind(Object v) { return "Object"; }

  static void run() {
    Orv.start();
    Object[][] goals = {
        {"javaMethod('java/lang/Math', max(3, 7), R), R == 7", true},
        {"javaMethod('Math', abs(-2), R), R == 2", true},
        {"javaMethod(\"java/lang/Math\", max(2.5, 1), R), R == 2.5", true},
        {"javaMethod('java/lang/Integer', parseInt(\"42\"), R), R == 42", true},
        {"javaMethod('java/lang/String', valueOf(12), R), R == \"12\"", true},
        {"javaConstructor('java/util/ArrayList', L), javaMethod(L, add(1), _), "
             + "javaMethod(L, size, N), N == 1", true},
        {"javaConstructor('java/util/Vector', V), javaMethod(V, add(x), T), T == 1, "
             + "javaMethod(V, size, N), N == 1, javaMethod(V, get(0), E), E == \"x\"", true},
        {"javaConstructor('java/util/Vector', v)", false},
        {"javaConstructor('java/lang/StringBuilder'(\"ab\"), B), javaMethod(B, reverse, _), "
             + "javaMethod(B, toString, S), S == \"ba\"", true},
        {"javaMethod('java/util/List', of(1, 2), L), javaMethod(L, size, N), N == 2", true},
        {"javaConstructor('java/util/ArrayList', L), javaMethod(L, clear, R), var(R)", true},
        {"javaGetField('java/lang/Integer', \"MAX_VALUE\", X), X == 2147483647", true},
        {"javaGetField('java/lang/Integer', 'MIN_VALUE', X), X == -2147483648", true},
        {"javaSetField('JavaCallsTest', counter, 41), javaGetField('JavaCallsTest', counter, X), "
             + "X == 41", true},
        {"javaSetField('JavaCallsTest', label, \"set\"), javaGetField('JavaCallsTest', label, X), "
             + "X == \"set\"", true},
        {"javaConstructor('JavaCallsTest', O), javaSetField(O, size, 9), "
             + "javaGetField(O, size, X), X == 9", true},
        {"javaMethod('JavaCallsTest', kind(1), K), K == \"int\"", true},
        {"javaMethod('JavaCallsTest', kind(36028797018963968), K), K == \"Object\"", true},
        {"javaMethod('JavaCallsTest', kind(1.5), K), K == \"double\"", true},
        {"javaMethod('JavaCallsTest', kind(abc), K), K == \"String\"", true},
        {"javaMethod('JavaCallsTest', kind(f(1)), K), K == \"Object\"", true},
        {"javaMethod('JavaCallsTest', kind(2), K), javaMethod('JavaCallsTest', kind(2.5), D), "
             + "K == \"int\", D == \"double\"", true},
        {"javaDeleteRef(_)", true},
        {"javaConstructor('java/util/ArrayList', L), javaDeleteRef(L)", true},
        {"javaConstructor('java/util/ArrayList', L), javaDeleteRef(L), javaDeleteRef(L)", false},
        {"javaConstructor('java/util/ArrayList', L), javaDeleteRef(L), javaMethod(L, size, _)", false},
        {"javaGetField('java/lang/Integer', 5, _)", false},
        {"javaMethod(_, size, _)", false},
        {"javaMethod(42, size, _)", false},
        {"javaMethod('java/lang/Math', 7, _)", false},
        {"javaDeleteRef(abc)", false},
        {"true", true},
    };
    for (Object[] row : goals) Check.eq(row[1], Orv.exec((String) row[0]), (String) row[0]);

    Object[][] raising = {
        {"javaMethod('no/such/Class', f, _)", "java.lang.ClassNotFoundException: no/such/Class"},
        {"javaConstructor('java/util/ArrayList', L), javaMethod(L, get(5), _)",
         "java.lang.IndexOutOfBoundsException: Index 5 out of bounds for length 0"},
        {"javaMethod('java/lang/Math', nosuch(1), _)",
         "java.lang.NoSuchMethodException: java.lang.Math.nosuch"},
        {"javaGetField('java/lang/Integer', nosuch, _)", "java.lang.NoSuchFieldException: nosuch"},
        {"javaConstructor('java/lang/Integer'(x, y), _)",
         "java.lang.NoSuchMethodException: java.lang.Integer.<init>"},
        {"javaMethod('no/such/Class', f, _) ; javaMethod('another/Missing', f, _)",
         "java.lang.ClassNotFoundException: no/such/Class"},
    };
    for (Object[] row : raising) {
      try {
        Orv.exec((String) row[0]);
        Check.yes(false, "an exception reaches the caller of " + row[0]);
      } catch (Exception e) {
        Check.eq(row[1], e.toString(), "the exception of " + row[0]);
      }
    }
    Check.yes(Orv.exec("javaMethod('java/lang/Math', max(1, 2), R), R == 2"),
              "Java calls go on after an exception");
  }
}
