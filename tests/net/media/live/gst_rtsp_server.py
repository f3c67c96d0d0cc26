#!/usr/bin/python3
"""GStreamer's own RTSP server on 127.0.0.1 with a kernel-chosen port, serving H.264 from x264.

Usage: gst_rtsp_server.py <mount path> <pictures>
Prints "READY <port>" once it listens; ends on stdin EOF. Exit code 3 when GStreamer or its RTSP server or
x264 is missing (the calling test skips then).
"""
import sys
import threading

try:
    import gi
    gi.require_version("Gst", "1.0")
    gi.require_version("GstRtspServer", "1.0")
    from gi.repository import GLib, Gst, GstRtspServer
except (ImportError, ValueError):
    sys.exit(3)


def main():
    mount, pictures = sys.argv[1], int(sys.argv[2])
    Gst.init(None)
    if Gst.ElementFactory.find("x264enc") is None or Gst.ElementFactory.find("rtph264pay") is None:
        sys.exit(3)
    server = GstRtspServer.RTSPServer()
    server.set_address("127.0.0.1")
    server.set_service("0")
    factory = GstRtspServer.RTSPMediaFactory()
    factory.set_launch(
        "( videotestsrc num-buffers=%d is-live=false pattern=smpte ! video/x-raw,width=320,height=240,framerate=25/1"
        " ! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=25 bframes=0"
        " ! rtph264pay name=pay0 pt=96 config-interval=-1 )" % pictures)
    server.get_mount_points().add_factory(mount, factory)
    loop = GLib.MainLoop()
    if server.attach(None) == 0:
        sys.exit(4)
    print("READY %d" % server.get_bound_port(), flush=True)
    threading.Thread(target=lambda: (sys.stdin.read(), loop.quit()), daemon=True).start()
    loop.run()


main()
