local me = GetMyself()
local t = GetMyTable()
local s = me:GetName() .. me:GetWealth() .. t:GetId() .. GetMyRoom()d()
local m = GetMatch()
for i = 0, m:GetInstanceCount() do
  local inst = m:GetInstance(i)
  if inst then s = s .. inst:GetMatchStage() end
end
local co = coroutine.create(function() RegisterCmdFunc('Match', 'SignSuccess', function() return true end) coroutine.yield() end)
coroutine.resume(co)
AddConfig('k', s)
