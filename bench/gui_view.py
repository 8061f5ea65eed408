#!/usr/bin/python3
"""The real Lumetto window under Xvfb while a photo is judged, measured from the X server's side.

Usage: /usr/bin/python3 bench/gui_view.py LUMETTO PHOTO.jpg [--denom N] [--seconds S]

Opens PHOTO from the command line with シャープ selected, then measures, in milliseconds from the
input event to the preview area changing on the X server:
  actual  Ctrl+1 (100 %) and Ctrl+0 (the fit)
  pan     frames a second and the median delay while a 100 % view is dragged (a move every 8 ms)
  release a click in the first trackbar's channel at 100 % -> the new result shown (median of 6)
  resize  the window made 400 x 300 pixels larger, and back
Input goes through the XTEST extension; polling reads a block of the preview every ~1 ms.
Frames a second of a dragged trackbar come from bench_live (offscreen): counted from the X
server they are not reliable, as a preview flushed in several pieces shows more changes.
Needs: Xvfb, xdotool, python3-xlib. Prints 'FAIL ...' and exits 1 when a step does not happen.
"""
import os, statistics, subprocess, sys, tempfile, time

from Xlib import X, XK, display as xdisplay
from Xlib.ext import xtest

DLU_X, DLU_Y = 1.75, 1.625  # IPAPGothic 9 pt dialog units (7 x 13 px base units)


def px(dx, dy):
    return int(round(dx * DLU_X)), int(round(dy * DLU_Y))


def main():
    args = sys.argv[1:]
    if len(args) < 2:
        print(__doc__); sys.exit(2)
    app, photo = os.path.abspath(args[0]), os.path.abspath(args[1])
    opts = dict(zip(args[2::2], args[3::2]))
    denom = int(opts.get("--denom", "1")); seconds = float(opts.get("--seconds", "2"))

    n = next(i for i in range(131, 200) if not os.path.exists("/tmp/.X11-unix/X%d" % i))
    disp_name = ":%d" % n
    xvfb = subprocess.Popen(["Xvfb", disp_name, "-screen", "0", "1920x1200x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env = dict(os.environ, DISPLAY=disp_name)
    env["XDG_RUNTIME_DIR"] = tempfile.mkdtemp(); os.chmod(env["XDG_RUNTIME_DIR"], 0o700)
    env["XDG_CONFIG_HOME"] = tempfile.mkdtemp()
    env.pop("QT_QPA_PLATFORM", None)
    conf = os.path.join(env["XDG_CONFIG_HOME"], "アプリケーション ウィザードで生成されたローカル アプリケーション")
    os.makedirs(conf)
    # The program names its settings file after its executable: a copy under another name reads its own.
    with open(os.path.join(conf, os.path.basename(app) + ".conf"), "w") as f:
        f.write("[SnapwellerSettings]\nModMode=1\nSharp=50\nCompressDenom=%d\nCompressRate=60\n" % denom)
    proc = None
    try:
        d = None
        for _ in range(100):
            try:
                d = xdisplay.Display(disp_name); break
            except Exception:
                time.sleep(0.05)
        root = d.screen().root
        proc = subprocess.Popen([app, photo], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wid = None
        for _ in range(200):
            r = subprocess.run(["xdotool", "search", "--name", "るめっと V1.06"], env=env,
                               capture_output=True, text=True)
            if r.stdout.strip():
                wid = r.stdout.split()[0]; break
            time.sleep(0.1)
        if not wid:
            print("FAIL no main window"); sys.exit(1)
        time.sleep(2.0)  # the photo opened and the working picture made
        geo = subprocess.run(["xdotool", "getwindowgeometry", wid], env=env, capture_output=True, text=True).stdout
        pos = [l for l in geo.splitlines() if "Position" in l][0].split()[1].split(",")
        wx, wy = int(pos[0]), int(pos[1])
        area_w, area_h = px(295, 258)
        box = (wx + area_w // 4, wy + area_h // 4, 48, 48)

        def grab():
            return root.get_image(box[0], box[1], box[2], box[3], X.ZPixmap, 0xffffffff).data

        def wait_change(before, limit=5.0):
            t_end = time.perf_counter() + limit
            while time.perf_counter() < t_end:
                if grab() != before:
                    return time.perf_counter()
                time.sleep(0.001)
            return None

        def motion(x, y):
            xtest.fake_input(d, X.MotionNotify, x=x, y=y); d.sync()

        def button(down):
            xtest.fake_input(d, X.ButtonPress if down else X.ButtonRelease, 1); d.sync()

        def key(name, ctrl=False):
            code = d.keysym_to_keycode(XK.string_to_keysym(name))
            ctl = d.keysym_to_keycode(XK.string_to_keysym("Control_L"))
            if ctrl:
                xtest.fake_input(d, X.KeyPress, ctl)
            xtest.fake_input(d, X.KeyPress, code); xtest.fake_input(d, X.KeyRelease, code)
            if ctrl:
                xtest.fake_input(d, X.KeyRelease, ctl)
            d.sync()

        def timed(action):
            before = grab()
            t0 = time.perf_counter()
            action()
            t1 = wait_change(before)
            if t1 is None:
                print("FAIL nothing changed"); sys.exit(1)
            time.sleep(0.5)
            return (t1 - t0) * 1000

        def frames(step, interval):
            """Moves every interval s for the given seconds; counts the preview's new pictures,
            each once it has stood for two polls in a row (a flush caught halfway is no frame)."""
            changes, last, seen, t_start = 0, grab(), None, time.perf_counter()
            t_next = t_start
            while time.perf_counter() - t_start < seconds:
                now = time.perf_counter()
                if now >= t_next:
                    step(); t_next += interval
                cur = grab()
                if cur != last and cur == seen:
                    changes += 1; last = cur
                seen = cur
                time.sleep(0.001)
            return changes / (time.perf_counter() - t_start)

        subprocess.run(["xdotool", "windowactivate", "--sync", wid], env=env)
        cx, cy = wx + area_w // 2, wy + area_h // 2
        motion(cx, cy)
        actual = [timed(lambda: key("1", True)) for _ in range(1)]
        fit = timed(lambda: key("0", True))
        key("1", True); time.sleep(0.5)
        motion(cx, cy); button(True)
        pan = {"x": cx, "dx": 3}
        delays = []

        def pan_step():
            if abs(pan["x"] + pan["dx"] - cx) > area_w // 3:
                pan["dx"] = -pan["dx"]
            pan["x"] += pan["dx"]; motion(pan["x"], cy)
        pan_fps = frames(pan_step, 0.008)
        for i in range(10):
            delays.append(timed(lambda: pan_step()))
        button(False); time.sleep(0.5)
        # At 100 %: the trackbar's channel clicked right and left of the thumb.
        sx, sy = px(41, 286); sw, sh = px(170, 17)
        ty = wy + sy + sh // 2
        releases = []
        for i in range(6):
            motion(wx + sx + (sw - 12 if i % 2 == 0 else 12), ty); time.sleep(0.2)
            button(True); time.sleep(0.05)
            releases.append(timed(lambda: button(False)))
        key("0", True); time.sleep(0.5)

        def resize(w, h):
            subprocess.run(["xdotool", "windowsize", wid, str(w), str(h)], env=env)
        geo_w, geo_h = [int(v) for v in [l for l in geo.splitlines() if "Geometry" in l][0].split()[1].split("x")]
        grow = timed(lambda: resize(geo_w + 400, geo_h + 300))
        shrink = timed(lambda: resize(geo_w, geo_h))
        print("100 %% %.0f ms, fit %.0f ms; pan %.0f frames/s, move -> shown median %.0f ms;"
              " release at 100 %% -> shown median %.0f ms; resize larger %.0f ms, back %.0f ms"
              % (statistics.median(actual), fit, pan_fps, statistics.median(delays), statistics.median(releases),
                 grow, shrink))
    finally:
        if proc:
            proc.kill(); proc.wait()
        xvfb.kill(); xvfb.wait()


if __name__ == "__main__":
    main()
