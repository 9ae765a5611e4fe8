# Added by run-renpy-demo.sh to a private copy of the Ren'Py tutorial, never to the installed
# game: settings a bench needs from the environment, and a log of every line the game shows, with
# the time on CLOCK_MONOTONIC, so the bench knows what is on screen and since when.
#
#   VARNOLET_RENPY_FULLSCREEN  1 (default): full screen; 0: a window
#   VARNOLET_RENPY_CPS         text speed in characters a second; 0 (default): shown at once
#   VARNOLET_RENPY_AFM         auto-forward time preference (0-30; 0, default: off, lines wait for
#                              a click)
#   VARNOLET_RENPY_LOG         file the log goes to, one event a line:
#                              "<ms> show <speaker> | <text>"  the box shows the whole line, or
#                                                              starts typing it out
#                              "<ms> typed"                    a typed-out line is complete
#                              "<ms> end"                      the line leaves
#                              "<ms> screen <name>"            a menu screen waits for a click
#                              "<ms> screen -"                 the menu went (a choice was made)

init -10 python:
    import os as _vb_os
    import time as _vb_time

    _vb_fullscreen = _vb_os.environ.get("VARNOLET_RENPY_FULLSCREEN", "1") == "1"
    config.default_fullscreen = _vb_fullscreen
    _vb_cps = int(_vb_os.environ.get("VARNOLET_RENPY_CPS", "0"))
    _vb_afm = int(_vb_os.environ.get("VARNOLET_RENPY_AFM", "0"))
    _vb_log_path = _vb_os.environ.get("VARNOLET_RENPY_LOG", "")

    def _vb_log(entry):
        if not _vb_log_path:
            return
        with open(_vb_log_path, "a", encoding="utf-8") as log:
            log.write("%.1f %s\n" % (_vb_time.monotonic() * 1000.0, entry))

    def _vb_shown_text():
        try:
            what = renpy.get_widget("say", "what")
        except Exception:
            what = None
        if what is None:
            return ""
        return renpy.filter_text_tags(what.get_all_text(), allow=[]).replace("\n", " ")

    def _vb_on_say(event, interact=True, **kwargs):
        if event == "show_done":
            try:
                who = renpy.get_widget("say", "who")
                who = who.get_all_text() if who is not None else ""
            except Exception:
                who = ""
            _vb_last_menu[0] = None
            _vb_log("show %s | %s" % (who, _vb_shown_text()))
        elif event == "slow_done" and _vb_cps > 0:
            _vb_log("typed")
        elif event == "end" and interact:
            _vb_log("end")

    config.all_character_callbacks.append(_vb_on_say)

    _vb_menus = ("main_menu", "choice", "tutorials")

    # The menu screen logged last, so that an interaction restarted over the same menu (a button
    # hovered) is not logged again; a line shown forgets it.
    _vb_last_menu = [None]

    def _vb_on_interact():
        shown = None
        for name in _vb_menus:
            if renpy.get_screen(name) is not None:
                shown = name
                break
        if shown != _vb_last_menu[0]:
            _vb_log("screen " + (shown or "-"))
        _vb_last_menu[0] = shown

    config.start_interact_callbacks.append(_vb_on_interact)

    def _vb_preferences():
        # After the game's own defaults, which set these at the first start. The window follows
        # the fullscreen preference at the next interaction (the first start under a window
        # manager opens a window whatever config.default_fullscreen says).
        _preferences.fullscreen = _vb_fullscreen
        _preferences.text_cps = _vb_cps
        _preferences.afm_enable = _vb_afm > 0
        if _vb_afm > 0:
            _preferences.afm_time = _vb_afm

    config.start_callbacks.append(_vb_preferences)
