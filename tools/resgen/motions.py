"""Keyframe motions for the placeholder armatures.

A motion maps the normalised time t (0 at the first frame, 1 at the last; loops: 1 is the wrap) to a
root pose about the feet and per-role offsets. The generator samples it into keyframes per part.
"""

import math

# Keypad digit -> aim angle in degrees, counter-clockwise from +x (4 left ... 6 right).
AIM = {4: 180.0, 7: 135.0, 8: 90.0, 9: 45.0, 6: 0.0}


class Pose:
    __slots__ = ("dx", "dy", "rot", "sx", "sy", "alpha", "set")

    # `set`: the rotation replaces the part's own instead of adding to it (aimed guns).
    def __init__(self, dx=0.0, dy=0.0, rot=0.0, sx=1.0, sy=1.0, alpha=1.0, set=False):
        self.dx, self.dy, self.rot, self.sx, self.sy, self.alpha = dx, dy, rot, sx, sy, alpha
        self.set = set


def ease_out(t):
    return 1 - (1 - t) * (1 - t)


def clamp01(t):
    return max(0.0, min(1.0, t))


def ramp(t, a, b):
    """0 before a, 1 after b, linear between."""
    if b <= a:
        return 1.0 if t >= b else 0.0
    return clamp01((t - a) / (b - a))


def arm_for(digit, dirs):
    """Which gun fires towards `digit` in a pose aimed at `dirs`."""
    if len(dirs) == 2:
        return "arm_l" if digit == dirs[0] else "arm_r"
    return "arm_l" if digit in (4, 7) else "arm_r"


def hero_arm_rotations(dirs):
    rot = {"arm_l": -200.0, "arm_r": 20.0}  # resting: guns pointing down and out
    if len(dirs) == 2:
        rot["arm_l"] = -AIM[dirs[0]]
        rot["arm_r"] = -AIM[dirs[1]]
    elif dirs:
        rot[arm_for(dirs[0], dirs)] = -AIM[dirs[0]]
    return rot


def evaluate(anim, t, frames):
    """Root pose and per-role poses (absolute rotation where 'set' is given) at time t."""
    m = anim["motion"]
    root = Pose()
    roles = {}
    s2 = math.sin(2 * math.pi * t)
    if m == "still":
        pass
    elif m == "bob":
        root.dy = 2.5 * s2
        roles["head"] = Pose(dy=1.5 * s2)
    elif m == "hover":
        root.dy = 8 + 6 * s2
    elif m in ("run", "crawl", "roll"):
        if m == "roll":
            root.rot = -360 * t
            root.dy = 0
            # spin about the ball's centre: handled as a plain spin of the body roles
            roles["spin"] = True
        else:
            phase = math.sin(2 * math.pi * t * 2)
            root.dy = 3 * abs(phase) if m == "run" else 1.5 * abs(phase)
            roles["leg_l"] = Pose(rot=28 * phase if m == "run" else 0, dx=0 if m == "run" else 4 * phase)
            roles["leg_r"] = Pose(rot=-28 * phase if m == "run" else 0, dx=0 if m == "run" else -4 * phase)
            root.rot = -4 if m == "run" else 0
    elif m == "windup":
        k = ease_out(ramp(t, 0, 0.7))
        root.rot = 8 * k
        root.sx = root.sy = 1 + 0.05 * k
        roles["arm"] = Pose(rot=-12 * k)
    elif m == "aimhold":
        root.rot = 6 + 1.5 * math.sin(2 * math.pi * t * 4)
        roles["arm"] = Pose(rot=-8)
    elif m == "shoot":
        k = 1 - ramp(t, 0, 0.35)
        roles["arm"] = Pose(dx=10 * k)
        root.rot = 5 * k
        root.dx = 3 * k
    elif m == "slash":
        k = math.sin(math.pi * ramp(t, 0, 0.6))
        roles["arm"] = Pose(rot=-70 * k)
        root.dx = -18 * k
    elif m == "hit":
        decay = 1 - t
        root.dx = 7 * math.sin(t * math.pi * 8) * decay
        root.rot = 6 * decay
        root.alpha = 0.55 + 0.45 * abs(math.cos(t * math.pi * 5))
    elif m == "die":
        k = ease_out(ramp(t, 0, 0.55))
        root.rot = 90 * k
        root.dy = -4 * k
        root.alpha = 1 - 0.35 * ramp(t, 0.7, 1)
    elif m == "fall":
        k = ramp(t, 0, 1)
        root.rot = 200 * k
        root.dy = 30 * (1 - k)
        root.alpha = 1 - 0.3 * k
    elif m == "sink":
        k = ramp(t, 0, 0.9)
        root.dy = -20 * k
        root.sy = 1 - 0.5 * k
        root.dx = 4 * math.sin(t * math.pi * 16) * (1 - k)
        root.alpha = 1 - 0.6 * ramp(t, 0.5, 1)
    elif m == "tele_in":
        k = ease_out(ramp(t, 0, 1))
        root.sx = 0.2 + 0.8 * k
        root.sy = 1.6 - 0.6 * k
        root.alpha = k
    elif m == "tele_out":
        k = ramp(t, 0, 1)
        root.sx = 1 - 0.8 * k
        root.sy = 1 + 0.6 * k
        root.alpha = 1 - k
    elif m == "appear":
        k = ease_out(ramp(t, 0, 0.8))
        root.dy = -60 * (1 - k)
        root.alpha = ramp(t, 0, 0.5)
        root.sx = root.sy = 0.8 + 0.2 * k
    elif m == "explode":
        k = ramp(t, 0, 1)
        root.sx = root.sy = 1 + 1.4 * ease_out(k)
        root.alpha = 1 - ramp(t, 0.3, 1)
    elif m == "jump":
        squash = math.sin(math.pi * ramp(t, 0, 0.35))
        root.sy = 1 - 0.3 * squash
        root.sx = 1 + 0.2 * squash
        root.dy = 40 * math.sin(math.pi * ramp(t, 0.35, 1))
    elif m == "wobble":
        root.rot = 8 * s2
        root.sx = 1 + 0.05 * math.sin(4 * math.pi * t)
    elif m == "drift":
        root.dx = 5 * s2
        root.dy = 4 * math.cos(2 * math.pi * t)
        root.alpha = 0.8
    elif m == "fade":
        root.alpha = 1 - ramp(t, 0.2, 1)
        root.dy = 20 * t
    elif m == "swell":
        k = ramp(t, 0, 1)
        root.sx = 1 + 0.35 * k
        root.sy = 1 + 0.15 * k
        root.rot = 3 * math.sin(t * math.pi * 12) * k
    elif m == "burst":
        k = ramp(t, 0, 0.5)
        root.sx = root.sy = 1.35 - 0.7 * k
        root.alpha = 1 - 0.8 * ramp(t, 0.2, 0.6)
    elif m == "channel":
        root.sx = root.sy = 1 + 0.04 * s2
        roles["arm"] = Pose(rot=-20, dy=6)
    elif m == "stun":
        root.rot = 7 * s2
        root.alpha = 0.85
    elif m == "recover":
        k = ramp(t, 0, 1)
        root.rot = 8 * (1 - k)
        root.sx = root.sy = 1.05 - 0.05 * k
    elif m == "quake":
        root.dx = 6 * math.sin(2 * math.pi * t * 3)
        root.dy = 3 * math.sin(2 * math.pi * t * 5)
        root.alpha = 0.75 + 0.25 * abs(s2)
    elif m == "sway":
        root.rot = 6 * s2
    elif m == "punch_start":
        k = ramp(t, 0, 0.6)
        root.rot = -20 * math.sin(math.pi * k)
        roles["fist"] = Pose(dy=-80 * ease_out(ramp(t, 0.6, 1)))
        roles["arm"] = Pose(sy=1 + 0.5 * ease_out(ramp(t, 0.6, 1)))
    elif m == "punch_loop":
        roles["fist"] = Pose(dy=-80 + 4 * s2)
        roles["arm"] = Pose(sy=1.5)
    elif m == "punch_end":
        k = ease_out(ramp(t, 0, 0.8))
        roles["fist"] = Pose(dy=-80 * (1 - k))
        roles["arm"] = Pose(sy=1.5 - 0.5 * k)
    elif m == "charge":
        k = ramp(t, 0, 1)
        roles["fx"] = Pose(sx=0.15 + 0.85 * k, sy=0.15 + 0.85 * k, alpha=0.3 + 0.7 * k)
        root.rot = 2 * math.sin(t * math.pi * 20) * k
    elif m == "pulse_loop":
        root.sx = root.sy = 1 + 0.08 * s2
        roles["fx"] = Pose(sx=1 + 0.15 * s2, sy=1 + 0.15 * s2)
        roles["head"] = Pose(alpha=0.7 + 0.3 * s2)
    elif m == "discharge":
        k = ramp(t, 0, 0.5)
        roles["fx"] = Pose(sx=1 + k, sy=1 + k, alpha=1 - k)
        root.dy = 10 * math.sin(math.pi * k)
    elif m == "droop":
        k = ease_out(ramp(t, 0, 1))
        root.rot = 25 * k
    elif m == "open":
        k = ease_out(ramp(t, 0, 0.5))
        roles["lid"] = Pose(rot=-110 * k)
        roles["body"] = Pose(sy=1 - 0.05 * math.sin(math.pi * ramp(t, 0, 0.3)))
    elif m == "flash":
        k = ramp(t, 0, 1)
        root.alpha = 1 - k
        root.sx = root.sy = 0.8 + 0.6 * k
    elif m == "reload":
        k = math.sin(math.pi * ramp(t, 0, 1))
        roles["arm_l"] = Pose(rot=-200 - 140 * k, set=True)
        roles["arm_r"] = Pose(rot=20 + 140 * k, set=True)
        root.dy = -3 * k
    elif m == "aim":
        dirs = anim.get("dirs", [])
        rots = hero_arm_rotations(dirs)
        k = 1 - ramp(t, 0, 0.3)
        for arm_role, rot in rots.items():
            recoil = 7 * k
            a = math.radians(-rot)
            roles[arm_role] = Pose(rot=rot, set=True, dx=-recoil * math.cos(a), dy=-recoil * math.sin(a))
        root.rot = 0
    elif m == "shot_shadow":
        dirs = anim.get("dirs", [])
        rots = hero_arm_rotations(dirs)
        fire = anim.get("fire")
        for arm_role, rot in rots.items():
            visible = arm_for(fire, dirs) == arm_role
            a = math.radians(-rot)
            push = 10 + 20 * t
            roles[arm_role] = Pose(rot=rot, set=True, dx=-push * math.cos(a), dy=-push * math.sin(a),
                                   alpha=(1 - t) if visible else 0.0)
    elif m == "muzzle":
        dirs = anim.get("dirs", [])
        fire = anim.get("fire")
        arm = arm_for(fire, dirs)
        a = math.radians(AIM[fire])
        shoulder = (-26, 100) if arm == "arm_l" else (26, 100)
        reach = 66
        big = 1.2 if anim.get("slot", 1) == 2 else 1.0
        roles["fx"] = Pose(dx=shoulder[0] + reach * math.cos(a), dy=shoulder[1] - 100 + reach * math.sin(a),
                           rot=-AIM[fire], sx=big * (1.2 - 0.4 * t), sy=big * (1.2 - 0.4 * t),
                           alpha=1 - t)
    elif m == "ground_light":
        fire = anim.get("dirs", [8])[0]
        a = math.radians(AIM[fire])
        roles["fx"] = Pose(dx=50 * math.cos(a), dy=0, alpha=1 - ramp(t, 0.2, 1), sx=1 + 0.3 * t)
    elif m == "burst_fx":
        k = ease_out(ramp(t, 0, 1))
        spin = 20 if anim.get("variant", 1) == 1 else -35
        root.sx = root.sy = 0.4 + 1.0 * k
        root.rot = spin * t
        root.alpha = 1 - ramp(t, 0.4, 1)
    elif m == "shield":
        k = ease_out(ramp(t, 0, 1))
        root.sx = root.sy = 0.7 + 0.5 * k
        root.alpha = 1 - ramp(t, 0.3, 1)
    elif m == "orbit":
        roles["orbit"] = Pose(rot=360 * t)
    elif m == "banner":
        pop = ramp(t, 0, 0.15)
        root.sx = root.sy = 0.3 + 0.9 * pop - 0.2 * ramp(t, 0.15, 0.25)
        root.alpha = 1 - ramp(t, 0.8, 1)
    elif m == "logo":
        k = ease_out(ramp(t, 0, 0.4))
        root.sx = root.sy = 2.5 - 1.5 * k
        root.alpha = ramp(t, 0, 0.3)
        roles["fx"] = Pose(alpha=1.0)
    elif m == "indicator":
        root.sx = root.sy = 1 + 0.3 * t
        root.alpha = 1 - 0.7 * t
    else:
        raise ValueError("unknown motion " + m)
    return root, roles


def key_frames(frames, loop):
    """Frame numbers that get keys. Loops end on `frames` (the wrap), one-shots on frames - 1."""
    last = frames if loop else max(frames - 1, 0)
    count = min(last, 12)
    if count <= 0:
        return [0]
    return sorted({round(last * i / count) for i in range(count + 1)})


def part_keys(anim, part):
    frames = anim["frames"]
    loop = anim["loop"]
    last = frames if loop else max(frames - 1, 1)
    out = []
    for f in key_frames(frames, loop):
        t = f / last if last else 0.0
        root, roles = evaluate(anim, t, frames)
        role = part.get("role", "body")
        x, y = part["pos"]
        rot = part.get("rotation", 0.0)
        sx = sy = 1.0
        alpha = part.get("opacity", 255) / 255.0
        local = roles.get(role)
        if isinstance(local, Pose):
            if getattr(local, "set", False):
                rot = local.rot
            else:
                rot += local.rot
            x += local.dx
            y += local.dy
            sx *= local.sx
            sy *= local.sy
            alpha *= local.alpha
        if role == "orbit":
            ang = math.radians(part.get("phase", 0) + (local.rot if local else 0))
            r = part["pos"][0]
            x, y = r * math.cos(ang), 12 * math.sin(ang)
            rot = 0
        if roles.get("spin") is True:
            # rolling bodies turn about their own middle, not the feet
            cy = 25.0
            a = math.radians(root.rot)
            ox, oy = x, y - cy
            x = ox * math.cos(a) + oy * math.sin(a)
            y = cy - ox * math.sin(a) + oy * math.cos(a)
            rot += root.rot
            out.append(key(f, x, y, rot, sx, sy, alpha * root.alpha))
            continue
        # root pose about the feet: scale, then rotate (clockwise positive), then move
        px, py = x * root.sx, y * root.sy
        a = math.radians(root.rot)
        rx = px * math.cos(a) + py * math.sin(a)
        ry = -px * math.sin(a) + py * math.cos(a)
        out.append(key(f, rx + root.dx, ry + root.dy, rot + root.rot, sx * root.sx, sy * root.sy,
                       alpha * root.alpha))
    return out


def key(f, x, y, r, sx, sy, a):
    return {"f": f, "x": round(x, 2), "y": round(y, 2), "r": round(r, 2), "sx": round(sx, 3),
            "sy": round(sy, 3), "a": int(round(max(0.0, min(1.0, a)) * 255))}
