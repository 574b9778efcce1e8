// OrvIDE.java: a minimal development environment over the engine. Each line of standard
// input is a query; its answers, "yes" or "no" and the engine's output go to standard
// output, and the questions it asks ("Try next?", button choices) are answered by the
// next line of input. A test may record what the engine sends and queue the answers.
package tormel.orv;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.PrintStream;
import java.lang.reflect.Proxy;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Deque;
import java.util.List;

public class OrvIDE {
  // ---- what the engine calls ----

  // Text to show: a String, or an Object[] of Integer codes when it holds control codes.
  public static void display(Object text) {
    String s = textOf(text);
    if (recording != null) recording.add("display:" + s);
    out.print(s);
    out.flush();
  }

  // A text that the environment is asked to evaluate: shown on a line of its own.
  public static void exec(Object text) {
    String s = textOf(text);
    if (recording != null) recording.add("exec:" + s);
    out.println(s);
    out.flush();
  }

  // "Try next?": 0 stops; an answer line ";" asks for more.
  public static Object ask(String question) {
    if (recording != null) recording.add("ask:" + question);
    if (!answers.isEmpty()) return answers.removeFirst();
    out.print(" " + question + " ");
    out.flush();
    String line = readLine();
    return line != null && line.trim().equals(";") ? 1 : 0;
  }

  // The buttons, labels separated by blanks: the first character of the answer line is
  // the choice, 0 (no choice) for an empty line or the end of input.
  public static Object dynamicButton(Object labels) {
    String s = textOf(labels);
    if (recording != null) recording.add("button:" + s);
    if (!answers.isEmpty()) return answers.removeFirst();
    out.print("[" + s + "] ");
    out.flush();
    String line = readLine();
    return line == null || line.isEmpty() ? 0 : (int) line.charAt(0);
  }

  // ---- what tests use ----

  // When not null, every call above adds a line "kind:text" to it.
  public static List<String> recording = null;

  // Answers given to ask and dynamicButton before any line of input is read.
  public static final Deque<Object> answers = new ArrayDeque<>();

  public static PrintStream out = System.out;

  public static void record() {
    recording = new ArrayList<>();
  }

  // ---- the environment ----

  private static BufferedReader in;

  private static String readLine() {
    try {
      if (in == null) in = new BufferedReader(new InputStreamReader(System.in));
      return in.readLine();
    } catch (IOException e) {
      return null;
    }
  }

  static String textOf(Object text) {
    if (text instanceof Object[]) {
      StringBuilder b = new StringBuilder();
      for (Object code : (Object[]) text)
        if (code instanceof Number) b.appendCodePoint(((Number) code).intValue());
      return b.toString();
    }
    return String.valueOf(text);
  }

  // Starts the engine with the command-line words, sends its output here and runs each
  // input line as a query. The engine recurses on the C stack of the thread that
  // started it, so it gets a thread with a large one. Ctrl-C aborts the running query,
  // which then shows "no"; the end of input ends the session.
  public static void main(String[] args) throws InterruptedException {
    onInterrupt(Orv::interrupt);
    Thread t = new Thread(null, () -> session(args), "orv", 256L << 20);
    t.start();
    t.join();
  }

  // A Java exception that a query meets is shown by the engine (its stack trace, then its
  // text in the query's output) and thrown here when the query ends: the next one follows.
  private static void session(String[] args) {
    Orv.start(args);
    Orv.exec("setmem(27, *)");
    Orv orv = new Orv();
    String line;
    while ((line = readLine()) != null) {
      if (line.trim().isEmpty()) continue;
      try {
        orv.call("tavi_eval_toplevel", new Object[] {line});
      } catch (Exception e) {
        // the engine has shown it, and the query has ended with "no"
      }
    }
    out.println();
    out.flush();
  }

  // Runs action on each SIGINT in place of the JVM's own handling, which would end the
  // process. The JVM's signal class lies outside the standard API, so it is reached by
  // reflection; without it SIGINT keeps its usual effect.
  private static void onInterrupt(Runnable action) {
    try {
      Class<?> signal = Class.forName("sun.misc.Signal");
      Class<?> handler = Class.forName("sun.misc.SignalHandler");
      Object proxy = Proxy.newProxyInstance(handler.getClassLoader(), new Class<?>[] {handler},
          (self, method, arguments) -> {
            switch (method.getName()) {
              case "handle":
                action.run();
                return null;
              case "equals":
                return self == arguments[0];
              case "hashCode":
                return System.identityHashCode(self);
              default:
                return "the interrupt handler";
            }
          });
      Object sigint = signal.getConstructor(String.class).newInstance("INT");
      signal.getMethod("handle", signal, handler).invoke(null, sigint, proxy);
    } catch (ReflectiveOperationException | IllegalArgumentException e) {
      System.err.println("Ctrl-C ends the session: " + e);
    }
  }
}
