-- Replaces the system's file of this name for the tests' private PipeWire:
-- the same, without the device monitors (no sound cards, cameras or device
-- reservation) and without the Flatpak portal, so that it runs without
-- hardware and without D-Bus. Idle sinks are suspended after 3 s, as on a
-- desktop.

default_access.properties["enable-flatpak-portal"] = false

load_module("metadata")
default_access.enable()
device_defaults.enable()
stream_defaults.enable()
load_script("intended-roles.lua")
load_script("suspend-node.lua")
