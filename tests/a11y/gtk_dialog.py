#!/usr/bin/python3
"""A GTK 3 dialog with the calculator's controls, texts and tab order: what the
screen-reader test hears from a toolkit that screen readers know well, so
that its checks are shown to be ones a dialog can pass.

usage: gtk_dialog.py FIGURES_JSON   (quorvane-calc --json for the defaults)
"""
import json
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Atk", "1.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Atk, Gdk, Gtk  # noqa: E402

figures = json.loads(sys.argv[1])
X, Y = 1.5, 1.625  # dialog units to pixels, as the program lays them out


def put(fixed, widget, x, y, w, h):
    widget.set_size_request(int(w * X), int(h * Y))
    fixed.put(widget, int(x * X), int(y * Y))
    return widget


def label(fixed, text, x, y, w, h, right=False):
    lab = Gtk.Label(label=text)
    lab.set_xalign(1.0 if right else 0.0)
    return put(fixed, lab, x, y, w, h)


def labelled(widget, *labels):
    if len(labels) == 1:
        labels[0].set_mnemonic_widget(widget)
        return
    for lab in labels:
        lab.get_accessible().add_relationship(Atk.RelationType.LABEL_FOR, widget.get_accessible())
        widget.get_accessible().add_relationship(Atk.RelationType.LABELLED_BY, lab.get_accessible())
    widget.get_accessible().set_name(" ".join(lab.get_text() for lab in labels))


def entry(fixed, text, x, y, w, h):
    e = Gtk.Entry(text=text)
    e.set_width_chars(2)
    e.set_activates_default(True)
    return put(fixed, e, x, y, w, h)


def about(parent):
    box = Gtk.Dialog(title="About Quorvane", transient_for=parent, modal=True)
    area = box.get_content_area()
    for text in ("Quorvane Version 1.0.1", "© 2026 Dravlin Tools",
                 "Quorvane is yet another bitrate calculator, but focussed on SVCD. It tries to calculate the "
                 "optimum, though conservative, bitrate for a video stream on SVCD."):
        lab = Gtk.Label(label=text)
        lab.set_line_wrap(True)
        lab.set_max_width_chars(60)
        area.add(lab)
    fine = box.add_button("fine.", Gtk.ResponseType.OK)
    fine.grab_default()
    box.show_all()
    fine.grab_focus()
    box.run()
    box.destroy()


def main():
    # A field's text is not selected when it takes the focus: Orca would
    # announce that selection at once and cut off the field's label.
    Gtk.Settings.get_default().set_property("gtk-entry-select-on-focus", False)
    win = Gtk.Window(title="Quorvane V1.0.2")
    win.set_type_hint(Gdk.WindowTypeHint.DIALOG)
    win.get_accessible().set_role(Atk.Role.DIALOG)
    win.set_resizable(False)
    fixed = Gtk.Fixed()
    win.add(fixed)

    exit_button = put(fixed, Gtk.Button(label="exit"), 275, 240, 41, 14)
    cd = label(fixed, "CD-R Size", 48, 44, 34, 12)
    radios, group = [], None
    for text, x, w in (("74 min", 95, 42), ("80 min", 140, 37), ("90 min", 183, 37), ("other:", 236, 34)):
        r = put(fixed, Gtk.RadioButton(label=text, group=group), x, 44, w, 12)
        group = group or r
        r.get_accessible().add_relationship(Atk.RelationType.LABELLED_BY, cd.get_accessible())
        radios.append(r)
    radios[1].set_active(True)
    other = entry(fixed, "0", 270, 44, 22, 12)
    other.set_sensitive(False)
    labelled(other, radios[3].get_child(), label(fixed, "min", 296, 44, 22, 12))
    radios[3].connect("toggled", lambda r: other.set_sensitive(r.get_active()))

    rows = (("rawBytes", 68, "´raw´ bytes (if all were SVCD-Sectors at 2324 bytes/sector)"),
            ("muxBytes", 94, "for minimum muxing headers"),
            ("seqAlignBytes", 105, "padding bytes for sequence aligning (approx.)"),
            ("scanOffsetBytes", 116, "bytes for SVCD scan offsets (approx.)"),
            ("availableBytes", 133, "bytes available (approx.)"))
    checks = []
    for key, y, text in rows:
        label(fixed, str(figures[key]), 41, y, 49, 8, right=True)
        if key in ("seqAlignBytes", "scanOffsetBytes"):
            check = put(fixed, Gtk.CheckButton(), 13, y, 9, 11)
            check.set_active(True)
            labelled(check, label(fixed, text, 95, y, 144, 8))
            checks.append(check)
        else:
            label(fixed, text, 95, y, 184, 8)
    recalc = put(fixed, Gtk.Button(label="recalc"), 207, 240, 41, 14)
    iso = entry(fixed, "1000000", 47, 79, 43, 12)
    labelled(iso, label(fixed, "bytes in ISO-Dir (Menues and such at 2048 bytes/sector)", 95, 79, 184, 12))
    movie = entry(fixed, "35", 257, 16, 24, 12)
    labelled(movie, label(fixed, "Movie length is", 204, 16, 48, 14))
    label(fixed, "minutes.", 291, 16, 27, 14)
    label(fixed, "That transforms to a total bitrate of", 95, 147, 113, 10)
    label(fixed, str(figures["totalKbps"]), 209, 147, 21, 8, right=True)
    label(fixed, "kbps ( = x 1000 bps)", 239, 147, 65, 8)
    audio = entry(fixed, "192", 211, 160, 21, 12)
    labelled(audio, label(fixed, "kbps audio data", 239, 160, 52, 12))
    label(fixed, str(figures["videoKbps"]), 123, 185, 106, 16, right=True)
    label(fixed, "kbps for video stream", 239, 185, 71, 13)
    about_button = put(fixed, Gtk.Button(label="about"), 139, 240, 41, 14)
    label(fixed, figures["warningText"], 12, 201, 298, 18, right=True)

    fixed.set_focus_chain([exit_button] + radios + [other, recalc, iso, movie] + checks +
                          [audio, about_button])
    recalc.set_can_default(True)
    win.set_default(recalc)
    win.connect("destroy", Gtk.main_quit)
    exit_button.connect("clicked", lambda b: win.destroy())
    about_button.connect("clicked", lambda b: about(win))
    shown = {"movie": movie.get_text()}

    def on_recalc(_):
        text = movie.get_text()
        if text.isdigit():
            shown["movie"] = text
            return
        box = Gtk.MessageDialog(transient_for=win, modal=True, message_type=Gtk.MessageType.OTHER,
                                buttons=Gtk.ButtonsType.OK, text="Please enter a positive integer.")
        box.set_title("Quorvane")
        box.run()
        box.destroy()
        movie.set_text(shown["movie"])
        movie.grab_focus()
    recalc.connect("clicked", on_recalc)

    # The window's menu, as the program's caption has it (Alt+Space).
    menu = Gtk.Menu()
    for text in ("Move", "Close", None, "About Quorvane..."):
        item = Gtk.SeparatorMenuItem() if text is None else Gtk.MenuItem(label=text)
        menu.append(item)
        if text == "About Quorvane...":
            item.connect("activate", lambda i: about(win))
        if text == "Close":
            item.connect("activate", lambda i: win.destroy())
    menu.show_all()
    menu.attach_to_widget(win)

    def on_key(_, event):
        if event.keyval == Gdk.KEY_space and event.state & Gdk.ModifierType.MOD1_MASK:
            menu.popup_at_pointer(event)
            return True
        if event.keyval == Gdk.KEY_Escape:
            win.destroy()
            return True
        return False
    win.connect("key-press-event", on_key)

    win.show_all()
    exit_button.grab_focus()
    Gtk.main()


main()
