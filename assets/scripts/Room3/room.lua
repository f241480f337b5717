-- Room package of room 3.

local ROOM_TIP = "本房间周末活动：宝箱掉落翻倍"

-- The package button lists what the room drops more of; the bag still opens.
RegisterCmdFunc("ClickBtn", "btn_package", function()
    ShowMatchMsg(ROOM_TIP, 3)
    return false
end)

-- The room's reminder every five minutes.
RegisterCronTimerFunc("0 */5 * * * ?", function()
    ShowMatchMsg(ROOM_TIP, 5)
end)

ReleasePrint("room: loaded for room " .. GetRoomId() .. "\n")
