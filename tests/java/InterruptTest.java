// InterruptTest.java: Orv.interrupt from another thread aborts the goal that exec runs,
// and touches neither the next run nor a run that starts after an interrupt made while
// none ran.
import java.util.concurrent.CountDownLatch;
import tormel.orv.Orv;

public class InterruptTest {
  public static void main(String[] args) throws Exception {
    Check.main(InterruptTest::run);
  }

  static final CountDownLatch running = new CountDownLatch(1);

  // Called by the goal once it runs.
  public static void started() {
    running.countDown();
  }

  static void run() throws Exception {
    Orv.start();
    Orv.interrupt();
    Check.yes(Orv.exec("true"), "an interrupt while no goal runs is not kept");
    Thread interrupter = new Thread(() -> {
      try {
        running.await();
        Orv.interrupt();
      } catch (InterruptedException e) {
        Thread.currentThread().interrupt();
      }
    });
    interrupter.start();
    Check.yes(!Orv.exec("javaMethod('InterruptTest', started, _), repeat, fail"),
              "the interrupted goal ends as an abort");
    interrupter.join();
    Check.yes(Orv.exec("true"), "the next goal runs");
  }
}
