// Orv.java: the Java side of the engine's bridge. startOrv, exec and call are native
// methods of liborv_java; the static methods below are what Prolog code reaches through
// javaMethod/3, javaConstructor/2, javaGetField/3 and javaSetField/3: each chooses the
// method, constructor or field that fits a name and the argument objects.
package tormel.orv;

import java.lang.reflect.Constructor;
import java.lang.reflect.Executable;
import java.lang.reflect.Field;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import java.util.concurrent.ConcurrentHashMap;

public class Orv {
  static {
    System.loadLibrary("orv_java");
  }

  // ---- the engine ----

  // Starts the engine once per process with the words of a command line (-m SIZE,
  // -code sjis, == and the program's own words, ...); later calls do nothing. proto is
  // any Object[]: its class is the array class that conversions use.
  public static native void startOrv(String[] args, Object[] proto);

  // Starts the engine with the words given and an empty proto array.
  public static void start(String... args) {
    startOrv(args, new Object[0]);
  }

  // Runs the goal text once; false when it cannot be read, names no visible predicate,
  // fails, raises an error or aborts. Called while Prolog is calling Java, it throws
  // IllegalStateException.
  public static native boolean exec(String goal);

  // Runs name(A1, ..., An) with the arguments converted to terms; null arguments stay
  // unbound and each is handed back through setResult once the goal has run (the text
  // "?" after a failure). False only when the run was aborted or raised an error; the
  // results of an earlier call are gone in any case.
  public native boolean call(String name, Object[] args);

  // Asks the running goal of exec or call to abort at its next step, as Ctrl-C does at
  // orvc's toplevel; does nothing while no goal runs. Any thread may ask.
  public static native void interrupt();

  private Object[] results = new Object[0];

  // Forgets the results of the last call: the native call runs it before each goal.
  private void clearResults() {
    results = new Object[0];
  }

  // Receives the value of argument i of the last call whose element i was null.
  public void setResult(int i, Object value) {
    if (i >= results.length) results = Arrays.copyOf(results, i + 1);
    results[i] = value;
  }

  // The value setResult received last for argument i, or null.
  public Object result(int i) {
    return i < results.length ? results[i] : null;
  }

  // ---- calls from Prolog ----

  public static Object instanceMethod(Object target, String name, Object[] args) throws Throwable {
    Method m = chosenMethod(target.getClass(), name, false, args);
    if (m == null) throw new NoSuchMethodException(target.getClass().getName() + "." + name);
    return invoke(m, target, args);
  }

  public static Object staticMethod(Class<?> cls, String name, Object[] args) throws Throwable {
    Method m = chosenMethod(cls, name, true, args);
    if (m == null) throw new NoSuchMethodException(cls.getName() + "." + name);
    return invoke(m, null, args);
  }

  public static Object javaConstructor(Class<?> cls, Object[] args) throws Throwable {
    Constructor<?> c = choose(sorted(cls.getConstructors()), args);
    if (c == null) throw new NoSuchMethodException(cls.getName() + ".<init>");
    try {
      return c.newInstance(args);
    } catch (InvocationTargetException e) {
      throw e.getCause();
    }
  }

  public static Object getField(Class<?> cls, Object target, String name) throws Exception {
    Field f = (cls != null ? cls : target.getClass()).getField(name);
    return f.get(cls != null ? null : target);
  }

  public static void setField(Class<?> cls, Object target, String name, Object value)
      throws Exception {
    Field f = (cls != null ? cls : target.getClass()).getField(name);
    f.set(cls != null ? null : target, value);
  }

  // ---- choosing a method ----

  // The choice depends only on the class, the name, static or not and the classes of the
  // arguments (null for a null one), so it is made once for each of these and kept.
  private record Call(Class<?> cls, String name, boolean statics, List<Class<?>> argClasses) {}

  private static final Map<Call, Optional<Method>> chosen = new ConcurrentHashMap<>();

  private static Method chosenMethod(Class<?> cls, String name, boolean statics, Object[] args) {
    Class<?>[] argClasses = new Class<?>[args.length];
    for (int i = 0; i < args.length; i++) argClasses[i] = args[i] == null ? null : args[i].getClass();
    Call call = new Call(cls, name, statics, Arrays.asList(argClasses));
    Optional<Method> m = chosen.get(call);
    if (m == null) {
      m = Optional.ofNullable(choose(publicMethods(cls, name, statics), args));
      chosen.put(call, m);
    }
    return m.orElse(null);
  }

  private static Object invoke(Method m, Object target, Object[] args) throws Throwable {
    try {
      return m.invoke(target, args);
    } catch (InvocationTargetException e) {
      throw e.getCause();
    }
  }

  // Public methods of that name, each taken from a public class or interface so that it
  // can be called on objects of a hidden class (List.of() gives one); in a stable order,
  // so that a tie between overloads always goes the same way.
  private static List<Method> publicMethods(Class<?> cls, String name, boolean statics) {
    List<Method> found = new ArrayList<>();
    for (Method m : sorted(cls.getMethods())) {
      if (!m.getName().equals(name) || Modifier.isStatic(m.getModifiers()) != statics) continue;
      Method callable = callableVersion(m);
      if (callable != null) found.add(callable);
    }
    return found;
  }

  private static <T extends Executable> List<T> sorted(T[] members) {
    List<T> list = new ArrayList<>(Arrays.asList(members));
    list.sort(Comparator.comparing(Executable::toString));
    return list;
  }

  private static Method callableVersion(Method m) {
    if (Modifier.isPublic(m.getDeclaringClass().getModifiers())) return m;
    for (Class<?> c = m.getDeclaringClass(); c != null; c = c.getSuperclass()) {
      Method found = fromPublic(c, m);
      if (found != null) return found;
    }
    return null;
  }

  private static Method fromPublic(Class<?> c, Method m) {
    if (Modifier.isPublic(c.getModifiers())) {
      try {
        return c.getMethod(m.getName(), m.getParameterTypes());
      } catch (NoSuchMethodException e) {
        // not declared here: look further up
      }
    }
    for (Class<?> i : c.getInterfaces()) {
      Method found = fromPublic(i, m);
      if (found != null) return found;
    }
    return null;
  }

  // The member whose parameters take the arguments at the least cost; null when none
  // takes them.
  private static <T extends Executable> T choose(List<T> members, Object[] args) {
    T best = null;
    int bestCost = Integer.MAX_VALUE;
    for (T m : members) {
      Class<?>[] types = m.getParameterTypes();
      if (types.length != args.length) continue;
      int cost = 0;
      for (int i = 0; i < types.length && cost != Integer.MAX_VALUE; i++) {
        int c = cost(types[i], args[i]);
        cost = c == Integer.MAX_VALUE ? c : cost + c;
      }
      if (cost < bestCost) {
        best = m;
        bestCost = cost;
      }
    }
    return best;
  }

  // The primitive types in the order of widening: an argument widens to a later one.
  private static final List<Class<?>> WIDENING =
      List.of(byte.class, short.class, int.class, long.class, float.class, double.class);

  private static int cost(Class<?> type, Object arg) {
    if (arg == null) return type.isPrimitive() ? Integer.MAX_VALUE : 1;
    if (type.isPrimitive()) {
      Class<?> from = primitiveOf(arg.getClass());
      if (from == type) return 0;
      if (from == null) return Integer.MAX_VALUE;
      int a = WIDENING.indexOf(from), b = WIDENING.indexOf(type);
      return a >= 0 && b > a ? b - a : Integer.MAX_VALUE;
    }
    if (type == arg.getClass()) return 0;
    if (!type.isInstance(arg)) return Integer.MAX_VALUE;
    return type == Object.class ? 20 : 10;
  }

  private static Class<?> primitiveOf(Class<?> box) {
    if (box == Integer.class) return int.class;
    if (box == Long.class) return long.class;
    if (box == Double.class) return double.class;
    if (box == Float.class) return float.class;
    if (box == Short.class) return short.class;
    if (box == Byte.class) return byte.class;
    if (box == Boolean.class) return boolean.class;
    if (box == Character.class) return char.class;
    return null;
  }
}
