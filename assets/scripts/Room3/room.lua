-- Room package of room 3.

local ROOM_TIP = "本房间周末活动：宝箱掉落翻倍"

-- The package button lists what the room drops more of; the bag still opens.
RegisterCmdFunc("ClickBtn", "btn_package", function()
    ShowMatchMsg(ROOM_TIP, 3)
    return false
end)

-- The event runs at weekends only: the reminder comes then, at half past
-- each hour. It covers the middle of the table while it shows, and the
-- activity's notice has the full hour.
RegisterCronTimerFunc("0 30 * ? * SAT,SUN", function()
    ShowMatchMsg(ROOM_TIP, 5)
end)

ReleasePrint("room: loaded for room " .. GetRoomId() .. "\n")
