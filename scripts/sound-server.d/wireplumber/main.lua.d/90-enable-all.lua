-- Replaces the system's file of this name for the tests' private PipeWire:
-- no device monitors (no sound cards, cameras or device reservation) and no
-- Flatpak portal, so that it runs without hardware and without D-Bus; and no
-- suspending of idle sinks, whose monitor a test may be recording.

default_access.properties["enable-flatpak-portal"] = false

load_module("metadata")
default_access.enable()
device_defaults.enable()
stream_defaults.enable()
load_script("intended-roles.lua")
